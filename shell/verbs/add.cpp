// dorvane add: disks, directories and images read into the catalogue as the Update dialog
// reads them, the dialog's questions answered by the options.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/node_pool.h"
#include "platform/drives/drives.h"
#include "platform/files/host_paths.h"
#include "platform/files/io_result.h"
#include "platform/files/write_lock.h"
#include "platform/run/options.h"
#include "platform/run/session.h"
#include "platform/run/settings.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"
#include "scan/scan_progress.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "scan/volume_settling.h"
#include "shell/catalog_file_watch.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verbs.h"
#include "ui/failure_boxes.h"

namespace {

enum class SameLabel { kUpdate, kNew, kSkip };

struct AddChoices {
  SameLabel sameLabel = SameLabel::kNew;
  uint8_t numbering = kNumberingOff;
  int32_t manualNumber = 0;
  bool writeLabel = false;
};

// A source as the command line gives it: a drive letter already mapped, a directory or an
// image file (mapped to a letter of the run's own), or a folder of images (a changer).
struct Source {
  enum Kind { kDrive, kDirectory, kImage, kImages } kind = kDrive;
  std::string given;
  char letter = 0;   // kDrive
  std::string value; // what --drive would be given for it (kDirectory, kImage)
  std::string hostPath;  // kImages: the folder
};

// How long add waits for another program's write to end before it gives up.
constexpr int kLockWaitMilliseconds = 60000;
// How often a run starts over when another program changed the catalogue while it read.
constexpr int kAttempts = 3;

bool ParseChoices(const VerbRun& run, AddChoices& choices, std::string& error) {
  const VerbArgs& args = run.Args();
  const std::string same = args.Value("--same-label", "new");
  if (same == "update") choices.sameLabel = SameLabel::kUpdate;
  else if (same == "new") choices.sameLabel = SameLabel::kNew;
  else if (same == "skip") choices.sameLabel = SameLabel::kSkip;
  else {
    error = "--same-label is update, new or skip, not \"" + same + "\"";
    return false;
  }
  choices.numbering = settings.numberingMethod;
  choices.manualNumber = 1;  // choosing MAN in the dialog starts at 1
  if (args.Has("--numbering")) {
    const std::string numbering = args.Value("--numbering");
    if (numbering == "off") {
      choices.numbering = kNumberingOff;
    } else if (numbering == "auto") {
      choices.numbering = kNumberingAuto;
    } else if (numbering.rfind("manual ", 0) == 0) {
      const std::string digits = numbering.substr(7);
      size_t i = digits.size() > 1 && digits[0] == '-' ? 1 : 0;
      int64_t value = 0;
      bool ok = i < digits.size() && digits.size() <= 11;
      for (; ok && i < digits.size(); ++i) {
        ok = digits[i] >= '0' && digits[i] <= '9';
        value = value * 10 + (digits[i] - '0');
      }
      if (digits[0] == '-') value = -value;
      if (!ok || value > INT32_MAX || value < INT32_MIN) {
        error = "--numbering manual needs a disk number, not \"" + digits + "\"";
        return false;
      }
      choices.numbering = kNumberingManual;
      choices.manualNumber = static_cast<int32_t>(value);
    } else {
      error = "--numbering is off, manual N or auto, not \"" + numbering + "\"";
      return false;
    }
  }
  if (args.Has("--category")) {
    const std::string wanted = UpperCase(args.Value("--category"));
    int found = 0;
    for (int i = 0; i < 24 && !found; ++i) {
      std::string name = UpperCase(settings.categories[static_cast<size_t>(i)]);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty() && name == wanted) found = i + 1;
    }
    if (!found) {
      error = "\"" + args.Value("--category") + "\" is none of the categories of the definitions file";
      return false;
    }
    settings.currentCategory = static_cast<uint8_t>(found);
  }
  settings.archiveRead = args.Has("--archives");
  choices.writeLabel = args.Has("--write-label");
  return true;
}

// The sources in the order given; false (said) for one that is no source at all.
bool CollectSources(const VerbRun& run, std::vector<Source>& sources, std::string& error) {
  for (const VerbArg& arg : run.Args().InOrder()) {
    Source source;
    source.given = arg.value;
    if (arg.option == "--images") {
      source.kind = Source::kImages;
      source.hostPath = AbsoluteHostPath(arg.value);
    } else if (!arg.option.empty()) {
      continue;
    } else if (arg.value.size() >= 2 && arg.value[1] == ':' && (arg.value.size() == 2 || arg.value.substr(2) == "\\") &&
               std::isalpha(static_cast<unsigned char>(arg.value[0]))) {
      source.kind = Source::kDrive;
      source.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg.value[0])));
    } else {
      // Made whole now: reading a source moves the process into it.
      source.value = AbsoluteHostPath(arg.value);
      source.kind = KindOfHostPath(source.value) == HostPathKind::kDirectory ? Source::kDirectory : Source::kImage;
    }
    if (source.given.empty()) {
      error = "an empty SOURCE names nothing";
      return false;
    }
    sources.push_back(std::move(source));
  }
  if (sources.empty()) {
    error = "no SOURCE given";
    return false;
  }
  return true;
}

// The entries (files, directories, members) below a volume.
uint64_t EntriesOf(const CatalogNode* volume) {
  uint64_t n = 0;
  for (const CatalogNode* listing = volume->child; listing; listing = listing->next)
    for (const CatalogNode* entry = listing->child; entry; entry = entry->next) ++n;
  return n;
}

// One run of add over the catalogue as it was read: every source read, settled and linked.
class AddRun {
 public:
  AddRun(VerbRun& run, const AddChoices& choices, char spare) : run_(run), choices_(choices), spare_(spare) {}

  // Reads every source into the catalogue in memory; the lines to print are kept.
  void ReadAll(const std::vector<Source>& sources);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool AllAdded() const { return failed_ == 0; }

 private:
  void ReadDriveSource(char letter, const std::string& shown);
  void Progress(bool last);
  ConflictPolicy Policy();
  void GiveGeneratedLabel(CatalogNode& volume);
  int32_t NextFreeNumber(int32_t from) const;

  VerbRun& run_;
  AddChoices choices_;
  char spare_;
  std::string shown_;  // the source being read, as messages name it
  std::vector<std::string> lines_;
  int failed_ = 0;
  int32_t nextNumber_ = 0;
  size_t done_ = 0, total_ = 0;
  bool showProgress_ = StandardErrorIsTerminal();
  size_t liveAtVolume_ = 0;  // the nodes in the pool as the volume being read began
  std::string changerFolder_;  // the folder of images the spare letter holds, as it was mapped
  uint64_t entries_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point progressShown_;  // when the progress was last shown
};

int32_t AddRun::NextFreeNumber(int32_t from) const {
  for (int32_t n = from;; ++n) {
    bool taken = false;
    for (const CatalogNode* v = catalog.root->child; v && !taken; v = v->next) taken = v->diskNumber == n;
    if (!taken) return n;
  }
}

void AddRun::GiveGeneratedLabel(CatalogNode& volume) {
  const std::string label = GenerateLabel();
  if (choices_.writeLabel) WriteVolumeLabel(label);
  volume.name.Set(label);
}

ConflictPolicy AddRun::Policy() {
  ConflictPolicy policy;
  policy.sameName = [this](const CatalogNode&, const CatalogNode&) {
    switch (choices_.sameLabel) {
      case SameLabel::kUpdate: return ConflictAnswer::kUpdate;
      case SameLabel::kSkip: return ConflictAnswer::kAbandon;
      default: return ConflictAnswer::kLabel;
    }
  };
  policy.sameNumber = [this](const CatalogNode& volume, const CatalogNode& other) {
    if (choices_.numbering == kNumberingAuto) return ConflictAnswer::kNumber;
    run_.Say(shown_ + ": disk number " + std::to_string(other.diskNumber) + " is " + other.Name() +
             "'s too; " + volume.Name() + " keeps it");
    return ConflictAnswer::kUpdate;
  };
  policy.relabel = [this](CatalogNode& volume) { GiveGeneratedLabel(volume); };
  policy.renumber = [this](int32_t& number) {
    number = NextFreeNumber(settings.nextDiskNumber + 1);
    return true;
  };
  policy.update = [this](CatalogNode& volume, CatalogNode& old) {
    // A disk keeps the number on its sleeve unless the command gave it one.
    if (choices_.numbering != kNumberingManual) NumberVolume(&volume, old.diskNumber);
    TakeOverVolume(&volume, &old);
  };
  return policy;
}

void AddRun::Progress(bool last) {
  if (!showProgress_) return;
  // A few times a second: a terminal written to for every image would slow the run down.
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - progressShown_ < std::chrono::milliseconds(100)) return;
  progressShown_ = now;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  // The entries of the volume being read are the nodes made since it began.
  const size_t live = TheNodePool().Live();
  const uint64_t entries = entries_ + (live > liveAtVolume_ ? live - liveAtVolume_ : 0);
  const double rate = seconds > 0 ? static_cast<double>(entries) / seconds : 0;
  std::fprintf(stderr, "\r%zu of %zu volumes, %.0f entries a second\033[K", done_, total_, rate);
  // The line goes when the run is done: what remains to say is the volumes' lines.
  if (last) std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

void AddRun::ReadDriveSource(char letter, const std::string& shown) {
  shown_ = shown;
  settings.nextDiskNumber = choices_.numbering == kNumberingManual ? choices_.manualNumber
                            : choices_.numbering == kNumberingAuto ? nextNumber_
                                                                   : 0;
  pathVolume = false;
  liveAtVolume_ = TheNodePool().Live();
  CatalogNode* volume = AllocateNode();
  const bool read = ReadVolume(volume, std::string(1, letter));
  liveAtVolume_ = TheNodePool().Live();
  ++done_;
  if (!read) {
    FreeSubtree(volume);
    ++failed_;
    return;
  }
  // A volume without a label gets the one the dialog generates for an empty answer.
  if (volume->Name() == kUnlabelledVolume) GiveGeneratedLabel(*volume);
  const int32_t numberBefore = settings.nextDiskNumber;
  if (!SettleConflicts(volume, Policy())) {
    run_.Say(shown_ + ": " + volume->Name() + " is in the catalogue already; left out");
    FreeSubtree(volume);
    return;
  }
  if (catalog.memoryLow) {
    FreeSubtree(volume);
    ++failed_;
    return;
  }
  LinkVolume(volume);
  if (choices_.numbering == kNumberingAuto && volume->diskNumber >= numberBefore) {
    nextNumber_ = volume->diskNumber + 1;
  }
  const uint64_t entries = EntriesOf(volume);
  entries_ += entries;
  std::string name = volume->Name();
  if (!name.empty() && name.back() == ':') name.pop_back();
  lines_.push_back(name + "\t" + std::to_string(volume->diskNumber) + "\t" + std::to_string(entries) + "\t" +
                   UnlistedNotice(volume->Name(), kMaxListingPath * 2) + "\n");
}

void AddRun::ReadAll(const std::vector<Source>& sources) {
  // Every volume counted first, so the progress can say how many are to come.
  total_ = 0;
  for (const Source& source : sources) {
    ChangerSlot slot;
    if (source.kind == Source::kImages && KindOfHostPath(source.hostPath) == HostPathKind::kDirectory) {
      MapChangerDrive(spare_, source.hostPath);
      changerFolder_ = source.hostPath;
      total_ += DriveChangerSlot(spare_, slot) ? slot.count : 0;
    } else {
      ++total_;
    }
  }
  int32_t highest = 0;
  for (const CatalogNode* v = catalog.root->child; v; v = v->next) highest = std::max(highest, v->diskNumber);
  nextNumber_ = highest + 1;
  settings.numberingMethod = choices_.numbering;

  run_.OnBox([this](const std::string& message) { run_.Say(shown_ + ": " + message); });
  // A large volume shows its progress while it is read, not only when it is done.
  if (showProgress_) scanProgressHook = [this] { Progress(false); };
  // Each read makes its drive the current one: the directory the run began in comes back.
  const std::string savedDirectory = CurrentDirectory();
  for (const Source& source : sources) {
    shown_ = source.given;
    switch (source.kind) {
      case Source::kDrive:
        if (!DriveMapped(source.letter)) {
          run_.Say(source.given + ": no such drive (map it with --drive " + std::string(1, source.letter) + "=DIR)");
          ++failed_;
          ++done_;
          break;
        }
        ReadDriveSource(source.letter, source.given);
        break;
      case Source::kDirectory:
      case Source::kImage: {
        if (KindOfHostPath(source.value) == HostPathKind::kMissing && source.value.find('@') == std::string::npos) {
          run_.Say(source.given + ": no such file or directory");
          ++failed_;
          ++done_;
          break;
        }
        // Mapped as --drive maps it: a directory, an image file, or FILE@N a partition of one.
        PlatformOptions options;
        std::string value = std::string(1, spare_) + "=" + source.value, error;
        std::string words[] = {"dorvane", "--drive", value};
        char* argv[] = {words[0].data(), words[1].data(), words[2].data()};
        if (!ParseOptions(3, argv, options, error)) {
          run_.Say(source.given + ": " + error);
          ++failed_;
          ++done_;
          break;
        }
        MapDrive(options.drives[0]);
        changerFolder_.clear();
        ReadDriveSource(spare_, source.given);
        break;
      }
      case Source::kImages: {
        if (KindOfHostPath(source.hostPath) != HostPathKind::kDirectory) {
          run_.Say(source.given + ": no such directory");
          ++failed_;
          break;
        }
        // The folder counted last is still in the drive, its first image in: not listed again.
        if (changerFolder_ != source.hostPath) MapChangerDrive(spare_, source.hostPath);
        changerFolder_.clear();
        ChangerSlot slot;
        if (!DriveChangerSlot(spare_, slot) || slot.count == 0) {
          run_.Say(source.given + ": no image files in it");
          ++failed_;
          break;
        }
        const std::string folder = source.given.empty() || source.given.back() == '/' ? source.given : source.given + "/";
        for (size_t i = 0; i < slot.count && DriveChangerSlot(spare_, slot) && slot.number > 0; ++i) {
          ReadDriveSource(spare_, folder + Cp437ToUtf8(slot.image));
          ChangerInsertNext(spare_);
          Progress(false);
        }
        break;
      }
    }
    Progress(false);
  }
  scanProgressHook = nullptr;
  Progress(true);
  ChangeDirectory(savedDirectory);
  DiscardIoResult();
  run_.OnBox([this](const std::string& message) { run_.Say(message); });
}

// The catalogue read as it is now, with the identity of what was read; false (said) when it
// could not be read.
bool ReadCatalogue(VerbRun& run, FileIdentity& identity) {
  const FileIdentity before = IdentityOfFile(run.CatalogDosName());
  if (!run.LoadCatalog(true)) return false;
  identity = IdentityAcross(before, IdentityOfFile(run.CatalogDosName()));
  return true;
}

// Writes the catalogue (the lock held); false (said) when it could not be written.
bool Write(VerbRun& run, const std::string& dosName, const std::string& shown) {
  const CatalogWriteResult result = SaveCatalogFile(dosName);
  if (result.written) return true;
  if (result.backupFailed) run.Say(shown + ": its backup could not be written whole (Disk Write Error); nothing written");
  else run.Say(shown + ": " + IoErrorText(result.ioCode) + "; nothing written");
  return false;
}

}  // namespace

std::function<void()> addSourcesRead;

int RunAdd(VerbRun& run) {
  AddChoices choices;
  std::string error;
  std::vector<Source> sources;
  if (!ParseChoices(run, choices, error) || !CollectSources(run, sources, error)) return run.UsageError(error);
  if (!run.NameCatalog()) return kExitUsage;
  char spare = 0;
  for (char letter = 'Z'; letter >= 'A' && !spare; --letter) {
    if (!DriveMapped(letter)) spare = letter;
  }
  if (!spare) return run.UsageError("every drive letter is mapped: none is left for the sources");

  const std::string& dosName = run.CatalogDosName();
  for (int attempt = 1;; ++attempt) {
    FileIdentity identity;
    if (!ReadCatalogue(run, identity)) return kExitUsage;
    AddRun add(run, choices, spare);
    add.ReadAll(sources);
    if (addSourcesRead) addSourcesRead();
    // One writer at a time: the file is checked and written under the lock.
    const int waited = WriteLockWait();
    SetWriteLockWait(kLockWaitMilliseconds);
    WriteLock lock(dosName);
    SetWriteLockWait(waited);
    if (lock.Code() != 0) {
      run.Say(run.CatalogShownName() + ": another program kept it locked; nothing written");
      return kExitUsage;
    }
    std::string target = dosName;
    if (!(IdentityOfFile(dosName) == identity)) {
      // Another program wrote it while the sources were read: read again and start over, so
      // neither its volumes nor these are lost; in the end, kept beside it.
      if (attempt < kAttempts) {
        run.Say(run.CatalogShownName() + ": changed by another program meanwhile; reading it again");
        NewCatalog();
        continue;
      }
      target = NameBeside(dosName);
      run.Say(run.CatalogShownName() + ": changed by another program meanwhile; left as it is, this run's " +
              "catalogue written to " + target);
      if (target.empty() || !Write(run, target, target)) return kExitUsage;
      for (const std::string& line : add.Lines()) WriteOut(line);
      FinishOutput(run);
      return kExitSome;
    }
    if (!Write(run, dosName, run.CatalogShownName())) return kExitUsage;
    for (const std::string& line : add.Lines()) WriteOut(line);
    if (!FinishOutput(run)) return kExitSome;
    return add.AllAdded() ? kExitOk : kExitSome;
  }
}
