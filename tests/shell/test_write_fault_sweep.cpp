// Whole runs of the program, each with one write failing (the disk full), at every write the
// run makes in turn: the label, the backups, the catalogue and its companion of real names,
// the list file, the definitions file by Write-defaults and at the exit, the catalogue again.
// After every run each of the user's files is the old one or the new one, whole, nothing else
// is left beside them, a catalogue and its companion (and the two backups) read as a pair with
// every real name on its entry, and the catalogue in memory outlives a failed Write: the run's
// later Write puts the new one on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "platform/run/signals.h"
#include "shell/definitions_file.h"
#include "shell/program.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"
#include "support/signal_sweep.h"

namespace {

namespace fs = std::filesystem;

// The catalogue before the run: one volume, as a run of the program wrote it.
const char kOldCatalogue[] =
    "0 24 69002805248 1570223600 NONE      FFTOLDVOL:\r\n"
    "0 0 0 0 NONE      TFT\r\n"
    "OLDVOL:\r\n"
    "0 32 4 1570223600 NONE      FFFOLD.TXT\r\n";
const char kOlderBackup[] = "an older backup\r\n";
const char kOldList[] = "an old list file\r\n";

// Title, the old catalogue read; Update: a category renamed (so the exit writes the
// definitions file), the drive read and its new label written; Write; View, Print to the list
// file MYLIST.LST; Set-defaults, Write-defaults; Write again; Exit. F10 after each step that
// writes is the key a failure's box takes; where no box came it does nothing.
const char kKeys[] =
    "0x3920\n0x1C0D\n"
    "text:U\ntext:C\ntext:U\ntext:MYCAT\n0x1C0D\n0x011B\n"
    "0x1C0D\ntext:NEWLABEL\n0x1C0D\ntext:Y\n0x4400\n0x011B\n"
    "text:W\n0x1C0D\n0x4400\n"
    "text:V\ntext:P\ntext:D\ntext:MYLIST\n0x1C0D\n0x4400\n0x011B\n"
    "text:S\ntext:W\n0x4400\n0x011B\n"
    "text:W\n0x1C0D\n0x4400\n"
    "0x011B\ntext:Y\n0x4400\n";

// The free space and the time of reading of a volume differ from run to run: a volume line
// ("0 24 FREE TIME ...") keeps the rest.
std::string Normalised(const std::string& catalogue) {
  std::string out;
  for (size_t start = 0; start < catalogue.size();) {
    size_t end = catalogue.find('\n', start);
    end = end == std::string::npos ? catalogue.size() : end + 1;
    std::string line = catalogue.substr(start, end - start);
    if (line.rfind("0 24 ", 0) == 0) {
      const size_t free = line.find(' ', 5);
      const size_t time = free == std::string::npos ? free : line.find(' ', free + 1);
      if (time != std::string::npos) line = "0 24 - -" + line.substr(time);
    }
    out += line;
    start = end;
  }
  return out;
}

struct RunResult {
  int exitCode = -1;
  bool faultTaken = false;
};

int reportFd = -1;
void ReportFault() {
  const char taken = WriteFaultArmed() ? 0 : 1;
  if (write(reportFd, &taken, 1) != 1) _exit(97);
}

class WriteFaultSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    disk.Write("A.TXT", "hello\n");
    disk.Write("SUB/B.TXT", "x\n");
    work.Write("keys", kKeys);
    // The definitions file before the run: the built-in settings.
    MapDrive('C', work.Path().string());
    ASSERT_TRUE(WriteDefinitions("C:\\DVXLOG.DEF"));
    oldDefinitions = work.Read("DVXLOG.DEF");
    // The old catalogue's companion: the real names of its volume and its file, as the run
    // that catalogued them wrote it.
    work.Write("old/DVLOG.CAT", kOldCatalogue);
    MapDrive('O', (work / "old").string());
    NewCatalog();
    ASSERT_TRUE(ReadCatalogNodes("O:\\DVLOG.CAT"));
    real_names::Set(catalog.root->child, kVolumeName);
    real_names::Set(catalog.root->child->child->child, kFileName);
    ASSERT_TRUE(WriteCatalogNodes("O:\\DVLOG.CAT"));
    ASSERT_EQ(work.Read("old/DVLOG.CAT"), kOldCatalogue);
    oldCompanion = work.Read("old/DVLOG.LFC");
    FreshPlatform();
  }
  fs::path Run() const { return work / "run"; }

  void Reset() {
    fs::remove_all(Run());
    fs::remove(disk / ".DVLABEL");
    work.Write("run/DVLOG.CAT", kOldCatalogue);
    work.Write("run/DVLOG.LFC", oldCompanion);
    work.Write("run/DVLOG.BAK", kOlderBackup);
    work.Write("run/MYLIST.LST", kOldList);
    work.Write("run/DVXLOG.DEF", oldDefinitions);
  }

  // One whole run in a child process; fault 0 for none.
  RunResult RunProgram(int fault, bool linksRefused) {
    Reset();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      reportFd = pipeFds[1];
      alarm(120);  // a run that waits for ever fails the test instead of hanging it
      if (chdir(Run().c_str()) != 0) _exit(98);
      SetHardLinksRefused(linksRefused);
      if (fault > 0) SetWriteFault(fault, kDiskWriteError);
      atexit(ReportFault);
      std::vector<std::string> args = {"dorvane", "--drive", "A=" + disk.Path().string(), "--keys",
                                        (work / "keys").string()};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      exit(RunDorvane(static_cast<int>(args.size()), argv.data()));
    }
    close(pipeFds[1]);
    char taken = 0;
    RunResult result;
    result.faultTaken = read(pipeFds[0], &taken, 1) == 1 && taken == 1;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }

  // Reads a catalogue of the run with its companion: what became of the real names, and which
  // entry (by its 8.3 name) has which.
  RealNamesRead ReadPair(const std::string& name, std::map<std::string, std::string>& names) {
    MapDrive('Z', Run().string());
    NewCatalog();
    const RealNamesRead read = ReadCatalogNodes("Z:\\" + name).realNames;
    names.clear();
    std::vector<const CatalogNode*> pending = {catalog.root};
    while (!pending.empty()) {
      const CatalogNode* parent = pending.back();
      pending.pop_back();
      for (const CatalogNode* p = parent->child; p; p = p->next) {
        if (real_names::Has(p)) names[p->Name()] = real_names::Of(p);
        pending.push_back(p);
      }
    }
    NewCatalog();
    return read;
  }
  // A catalogue and its companion as a pair: the names used, each on its own entry; or, where
  // told is allowed, the companion not used at all, and the reading saying so.
  void ExpectPaired(const std::string& catalogue, bool told = false) {
    std::map<std::string, std::string> names;
    const RealNamesRead read = ReadPair(catalogue, names);
    if (told && (read == RealNamesRead::kChanged || read == RealNamesRead::kDamaged)) {
      EXPECT_TRUE(names.empty()) << catalogue;
      return;
    }
    EXPECT_EQ(read, RealNamesRead::kUsed) << catalogue;
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"OLDVOL:", kVolumeName}, {"OLD.TXT", kFileName}}))
        << catalogue;
  }

  std::vector<std::string> Names(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static constexpr const char* kVolumeName = "Old volume, 1995";
  static constexpr const char* kFileName = "old text file.txt";
  TempDir disk;
  TempDir work;
  std::string oldDefinitions;
  std::string oldCompanion;
};

TEST_F(WriteFaultSweep, EveryWriteOfAWholeRunFailsInTurnAndNoFileIsEverLeftHalfWritten) {
  int runs = 0, faults = 0, failedRuns = 0;
  for (bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "backup by copy" : "backup by hard link");
    // The run without a fault gives the new files.
    const RunResult clean = RunProgram(0, linksRefused);
    ASSERT_EQ(clean.exitCode, 0);
    const std::string newCatalogue = Normalised(work.Read("run/DVLOG.CAT"));
    const std::string newList = work.Read("run/MYLIST.LST");
    const std::string newDefinitions = work.Read("run/DVXLOG.DEF");
    ASSERT_NE(newCatalogue.find("NEWLABEL:"), std::string::npos);
    ASSERT_NE(newList.find("CATALOG LIST of DVLOG.CAT"), std::string::npos);
    ASSERT_NE(newDefinitions.find("\r\nMYCAT     \r\n"), std::string::npos);
    ASSERT_EQ(disk.Read(".DVLABEL"), "NEWLABEL\r\n");
    const std::vector<std::string> files = {"DVLOG.BAK", "DVLOG.CAT", "DVLOG.LFB", "DVLOG.LFC", "DVXLOG.DEF",
                                            "MYLIST.LST"};
    ASSERT_EQ(Names(Run()), files);
    ExpectPaired("DVLOG.CAT");
    ExpectPaired("DVLOG.BAK");

    for (int n = 1;; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " fails");
      const RunResult run = RunProgram(n, linksRefused);
      ++runs;
      if (!run.faultTaken) {
        EXPECT_EQ(run.exitCode, 0);
        break;
      }
      ++faults;
      const std::string catalogue = Normalised(work.Read("run/DVLOG.CAT"));
      const std::string backup = work.Read("run/DVLOG.BAK");
      const std::string list = work.Read("run/MYLIST.LST");
      const std::string definitions = work.Read("run/DVXLOG.DEF");
      EXPECT_EQ(catalogue, newCatalogue) << "the catalogue in memory was kept and written";
      EXPECT_TRUE(backup == kOlderBackup || backup == kOldCatalogue || Normalised(backup) == newCatalogue)
          << "backup: " << backup;
      // The catalogue on disk is the new one: its companion is the new one too. A Write whose
      // catalogue's backup failed after its companion's was made leaves a backup whose
      // companion is of another: not used, and said so; never a name on a wrong entry.
      ExpectPaired("DVLOG.CAT");
      if (backup != kOlderBackup) ExpectPaired("DVLOG.BAK", true);
      EXPECT_TRUE(list == kOldList || list == newList) << "list file: " << list;
      EXPECT_TRUE(definitions == oldDefinitions || definitions == newDefinitions) << "definitions: " << definitions;
      const std::string label = fs::exists(disk / ".DVLABEL") ? disk.Read(".DVLABEL") : "(none)";
      EXPECT_TRUE(label == "(none)" || label == "NEWLABEL\r\n") << "label: " << label;
      EXPECT_EQ(Names(Run()), files) << "nothing left beside the files";
      EXPECT_EQ(Names(disk.Path()).size(), label == "(none)" ? 2u : 3u) << "nothing left on the disk";
      // A definitions file the exit could not write (once per line it has) fails the run.
      EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
      failedRuns += run.exitCode == 1;
      if (testing::Test::HasFailure()) return;
    }
  }
  std::printf("%d whole runs, %d of them with a failed write, %d ended with exit code 1\n", runs, faults, failedRuns);
  EXPECT_EQ(failedRuns, 2 * 106) << "each line of the exit's definitions file, in both sweeps";
}

TEST(WriteSignalSweep, ASignalAtAnyCallOfAWriteOrOfWriteDefaultsLeavesTheFilesWholeAndNothingElse) {
  // The Write (its backup by a hard link and by a copy) and Write-defaults, each with a signal
  // landed at every system call it makes in turn: what is left is one of the states the files
  // pass through, each file whole, and nothing beside them.
  using Files = std::map<std::string, std::string>;
  const std::string oldCatalogue = "the old catalogue\r\n";
  const std::string olderBackup = "an older backup\r\n";
  TempDir dir;
  FreshPlatform();
  MapDrive('D', dir.Path().string());
  ASSERT_TRUE(WriteDefinitions("D:\\DVXLOG.DEF"));
  const std::string oldDefinitions = dir.Read("DVXLOG.DEF");
  fs::remove(dir / "DVXLOG.DEF");
  struct Case {
    const char* what;
    Files before;
    std::function<void()> work;
    // What may be left: the files as they were, in between, and as the work leaves them
    // ("" stands for the new text the whole run gives).
    std::vector<Files> states;
  };
  const auto write = [](bool links) {
    return [links] {
      SetHardLinksRefused(!links);
      NewCatalog();
      BuildNineLineTree();
      if (!SaveCatalogFile("D:\\CAT.DAT").written) _exit(81);
    };
  };
  const Files beforeWrite = {{"CAT.DAT", oldCatalogue}, {"CAT.BAK", olderBackup}};
  const std::vector<Files> writeStates = {
      beforeWrite, {{"CAT.DAT", oldCatalogue}, {"CAT.BAK", oldCatalogue}}, {{"CAT.DAT", ""}, {"CAT.BAK", oldCatalogue}}};
  const std::vector<Case> cases = {
      {"Write, the backup by a hard link", beforeWrite, write(true), writeStates},
      {"Write, the backup by a copy", beforeWrite, write(false), writeStates},
      {"Write-defaults",
       {{"DVXLOG.DEF", oldDefinitions}},
       [] {
         settings.categories[0] = "MYCAT";
         if (!WriteDefinitions("D:\\DVXLOG.DEF")) _exit(82);
       },
       {{{"DVXLOG.DEF", oldDefinitions}}, {{"DVXLOG.DEF", ""}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = [&](long nth) {
      for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
      for (const auto& [name, text] : c.before) dir.Write(name, text);
      return signal_sweep::Run([&] {
        InstallSignalHandlers();
        signal_sweep::WorkBegins();
        c.work();
      }, nth, SIGTERM);
    };
    const auto left = [&] {
      Files files;
      for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        files[name] = dir.Read(name);
      }
      return files;
    };
    const signal_sweep::Outcome whole = run(0);
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.status;
    std::vector<Files> states = c.states;
    const Files done = left();
    for (Files& state : states)
      for (auto& [name, text] : state)
        if (text.empty()) text = done.count(name) ? done.at(name) : "(missing)";
    ASSERT_EQ(done, states.back());
    ASSERT_NE(done, states.front()) << "the work changed nothing";
    for (long n = 1; n <= whole.calls + 4; ++n) {
      SCOPED_TRACE("signal at call " + std::to_string(n) + " of " + std::to_string(whole.calls));
      const signal_sweep::Outcome killed = run(n);
      EXPECT_TRUE(killed.landed ? WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGTERM
                                : WIFEXITED(killed.status) && WEXITSTATUS(killed.status) == 0)
          << killed.status;
      const Files now = left();
      EXPECT_NE(std::find(states.begin(), states.end(), now), states.end()) << [&] {
        std::string names;
        for (const auto& [name, text] : now) names += name + " (" + std::to_string(text.size()) + " bytes) ";
        return names;
      }();
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
