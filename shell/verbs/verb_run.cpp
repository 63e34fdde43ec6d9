#include "shell/verbs/verb_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/companion_file.h"
#include "platform/drives/drives.h"
#include "platform/files/host_paths.h"
#include "platform/run/options.h"
#include "platform/run/session.h"
#include "platform/run/settings.h"
#include "platform/text/dos_path.h"
#include "platform/text/text.h"
#include "shell/definitions_file.h"
#include "shell/main_screen.h"
#include "shell/verbs/verbs.h"
#include "ui/failure_boxes.h"

namespace {

// Written to standard output in blocks of a megabyte: a search may print millions of lines.
constexpr size_t kOutputBlock = 1 << 20;
std::string output;
bool outputFailed = false;

void FlushOutput() {
  if (!output.empty() && std::fwrite(output.data(), 1, output.size(), stdout) != output.size()) outputFailed = true;
  output.clear();
}

// The platform's own options among the verb's words, in the form its parser takes them.
bool PlatformOptionsOf(const VerbArgs& args, PlatformOptions& options, std::string& error) {
  std::vector<std::string> words{"dorvane"};
  for (const VerbArg& arg : args.InOrder()) {
    if (arg.option == "--drive" || arg.option == "--heap") words.push_back(arg.option + "=" + arg.value);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// A letter no drive is mapped to, from Z down; 0 when every one is taken.
char SpareLetter() {
  for (char letter = 'Z'; letter >= 'A'; --letter) {
    if (!DriveMapped(letter)) return letter;
  }
  return 0;
}

// The directory part of a host path ("/" for a file at the root).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

bool VerbRun::Start() {
  PlatformOptions options;
  std::string error;
  if (!PlatformOptionsOf(args_, options, error)) {
    Say(error);
    return false;
  }
  PlatformStartBatch(options);
  OnBox([this](const std::string& message) { Say(message); });
  SetRunState();
  std::string definitions = settings.defFile;
  if (args_.Has("--definitions")) {
    definitions = DosNameOfHostPath(args_.Value("--definitions"));
    if (definitions.empty() || KindOfHostPath(args_.Value("--definitions")) != HostPathKind::kFile) {
      Say(args_.Value("--definitions") + ": no such definitions file");
      return false;
    }
  }
  ReadDefinitions(definitions);
  NewCatalog();
  return true;
}

void VerbRun::Say(const std::string& message) const {
  // What was printed before the message comes before it.
  FlushOutput();
  std::fflush(stdout);
  std::fprintf(stderr, "dorvane %.*s: %s\n", static_cast<int>(verb_.name.size()), verb_.name.data(), message.c_str());
}

int VerbRun::UsageError(const std::string& message) const {
  Say(message + " (try dorvane " + std::string(verb_.name) + " --help)");
  return kExitUsage;
}

void VerbRun::OnBox(std::function<void(const std::string&)> handler) {
  // A box's message is centred in blanks on the screen; here it is the words alone.
  SetBoxReporter([handler = std::move(handler)](const std::string& message) {
    const size_t first = message.find_first_not_of(' ');
    const size_t last = message.find_last_not_of(' ');
    handler(first == std::string::npos ? message : message.substr(first, last - first + 1));
  });
}

bool VerbRun::NameCatalog(const std::string& hostPath) {
  const std::string given = !hostPath.empty() ? hostPath : args_.Value("--catalog");
  if (given.empty()) {
    // The definitions file names it as a DOS name, as the Read dialog offers it.
    // Made whole now: reading a source changes the current drive and directory.
    catalogDosName_ = FullDosPath(settings.catalogFile);
    catalogShownName_ = UpperCase(settings.catalogFile);
    int code = 0;
    catalogHostPath_ = HostPathOf(catalogDosName_, code);
    if (code != 0) {
      Say(settings.catalogFile + ": cannot be reached (give --catalog FILE)");
      return false;
    }
    return true;
  }
  catalogHostPath_ = AbsoluteHostPath(given);
  catalogShownName_ = UpperCase(given);
  catalogDosName_ = DosNameOfHostPath(catalogHostPath_);
  if (catalogDosName_.empty()) {
    // No drive holds it (C: is mapped elsewhere): a letter of its own for its directory.
    const char letter = SpareLetter();
    if (letter) MapDrive(letter, DirectoryOf(catalogHostPath_));
    catalogDosName_ = DosNameOfHostPath(catalogHostPath_);
  }
  if (catalogDosName_.empty()) {
    Say(given + ": no drive letter is left to reach it");
    return false;
  }
  return true;
}

bool VerbRun::LoadCatalog(bool missingIsEmpty) {
  const CatalogReadResult result = ReadCatalogNodes(catalogDosName_);
  catalog.fileName = Cut(catalogShownName_, 80);
  catalog.changed = false;
  if (!result.opened) {
    if (missingIsEmpty && KindOfHostPath(catalogHostPath_) == HostPathKind::kMissing) return true;
    Say(catalogShownName_ + ": " +
        (KindOfHostPath(catalogHostPath_) == HostPathKind::kMissing ? "No such file or directory"
                                                                     : "not a file that can be read"));
    return false;
  }
  if (result.memoryLow) {
    Say(catalogShownName_ + ": too large for the heap (give a larger --heap BYTES)");
    NewCatalog();
    return false;
  }
  if (result.ioCode != 0) {
    Say(catalogShownName_ + ": " + IoErrorText(result.ioCode) + " (dorvane check names the line)");
    NewCatalog();
    return false;
  }
  // The catalogue is there all the same; only its real names are not (and a catalogue
  // written from it has none of them).
  const std::string companion(SplitDosPath(CompanionName(catalogDosName_)).FileName());
  switch (result.realNames) {
    case RealNamesRead::kChanged:
      Say("Real names not used: " + companion + ": the catalogue was changed since they were written");
      break;
    case RealNamesRead::kDamaged:
      Say("Real names not used: " + companion + " is damaged (dorvane check names the line)");
      break;
    case RealNamesRead::kUnreadable: Say("Real names not used: " + companion + " cannot be read"); break;
    default: break;
  }
  return true;
}

void PrepareOutput() {
  output.clear();
  output.reserve(kOutputBlock + 4096);
  outputFailed = false;
}

void WriteOut(std::string_view text) {
  output.append(text);
  if (output.size() >= kOutputBlock) FlushOutput();
}

bool FinishOutput(const VerbRun& run) {
  FlushOutput();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !outputFailed) return true;
  run.Say(std::string("standard output: ") + std::strerror(errno));
  return false;
}
