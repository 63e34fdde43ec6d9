// The Write command against what may lie at the names it writes, and against a second program
// writing the same catalogue: nothing but a catalogue file is ever replaced, nothing is touched
// before the write can go ahead, and two writers never mix their files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/real_names.h"
#include "platform/files/io_result.h"
#include "platform/files/write_lock.h"
#include "platform/run/signals.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

class CatalogWriteSafetyTest : public CatalogFileFixture {
 protected:
  void TearDown() override {
    SetWriteLockWait(2000);
    CatalogFileFixture::TearDown();
  }
};

TEST_F(CatalogWriteSafetyTest, WhatIsNoCatalogueFileIsRefusedBeforeAnythingIsTouched) {
  // Each case leaves something at a name the Write would replace; the Write is refused with
  // access denied, that thing stays what it was, and so do the catalogue and its backup.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    std::function<bool(const fs::path&)> stillThere;
  };
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
  const auto isFifo = [](const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  };
  const auto directory = [](const fs::path& p) { fs::create_directory(p); };
  const auto isDirectory = [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); };
  // (Never a link to a real device: a writer that followed it would replace that device.)
  const auto fifoLink = [&](const fs::path& p) {
    ASSERT_EQ(mkfifo((p.parent_path() / "PIPE").c_str(), 0644), 0);
    fs::create_symlink(p.parent_path() / "PIPE", p);
  };
  const auto isFifoLink = [&](const fs::path& p) { return fs::is_symlink(p) && isFifo(p.parent_path() / "PIPE"); };
  const std::vector<std::pair<Case, const char*>> cases = {
      {{"a FIFO at the catalogue's name", fifo, isFifo}, "CAT.DAT"},
      {{"a directory at the catalogue's name", directory, isDirectory}, "CAT.DAT"},
      {{"a link to a FIFO at the catalogue's name", fifoLink, isFifoLink}, "CAT.DAT"},
      {{"a FIFO at the backup's name", fifo, isFifo}, "CAT.BAK"},
      {{"a directory at the backup's name", directory, isDirectory}, "CAT.BAK"},
  };
  for (const auto& [c, name] : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
    const bool atBackup = std::string(name) == "CAT.BAK";
    if (atBackup) dir.Write("CAT.DAT", "the old catalogue\r\n");
    c.plant(dir / name);
    NewCatalog();
    BuildNineLineTree();
    catalog.changed = true;
    const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.ioCode, 5);
    EXPECT_TRUE(c.stillThere(dir / name));
    if (atBackup) {
      EXPECT_EQ(dir.Read("CAT.DAT"), "the old catalogue\r\n");
    }
    EXPECT_EQ(Files().size(), atBackup || fs::exists(dir / "PIPE") ? 2u : 1u) << "no scratch file, no backup";
    EXPECT_TRUE(catalog.changed);
    EXPECT_EQ(PendingIoResult(), 0);
  }
}

TEST_F(CatalogWriteSafetyTest, AReadOnlyCatalogueIsRefusedBeforeItsBackupIsMade) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "hard link" : "copy");
    SetHardLinksRefused(!links);
    dir.Write("CAT.DAT", "the old catalogue\r\n");
    dir.Write("CAT.BAK", "an older backup\r\n");
    fs::permissions(dir / "CAT.DAT", fs::perms::owner_read | fs::perms::group_read);
    NewCatalog();
    BuildNineLineTree();
    const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.backupFailed);
    EXPECT_EQ(result.ioCode, 5);
    EXPECT_EQ(dir.Read("CAT.BAK"), "an older backup\r\n") << "the older backup is kept";
    EXPECT_EQ(dir.Read("CAT.DAT"), "the old catalogue\r\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"}));
    fs::permissions(dir / "CAT.DAT", fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(CatalogWriteSafetyTest, LeftoversOfEarlierRunsNeverBlockAWriteNorAreWrittenThrough) {
  // What an earlier run (or someone else) left in the directory under names of the kind the
  // program uses for its scratch files: read-only files, links to a file outside.
  dir.Write("OUTSIDE/PRECIOUS.TXT", "precious\r\n");
  dir.Write("DVCAT$$$.TMP", "left by an old run");
  fs::permissions(dir / "DVCAT$$$.TMP", fs::perms::owner_read);
  dir.Write("DVLABEL.$$$", "x");
  fs::create_symlink(dir / "OUTSIDE" / "PRECIOUS.TXT", dir / ".DVLABEL.$$$");
  fs::create_symlink(dir / "OUTSIDE" / "PRECIOUS.TXT", dir / "CAT.BAK");
  dir.Write("CAT.DAT", "the old catalogue\r\n");
  for (bool links : {true, false}) {
    SetHardLinksRefused(!links);
    NewCatalog();
    BuildNineLineTree();
    ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
    EXPECT_EQ(dir.Read("OUTSIDE/PRECIOUS.TXT"), "precious\r\n");
    EXPECT_FALSE(fs::is_symlink(dir / "CAT.BAK"));
  }
}

TEST_F(CatalogWriteSafetyTest, AWriteAfterOneThatFailedPastItsBackupLeavesNothingBehind) {
  // The failed Write made the old file its backup by a hard link: the backup and the catalogue
  // are one file under two names when the next Write backs it up again.
  dir.Write("CAT.DAT", "the old catalogue\r\n");
  NewCatalog();
  BuildNineLineTree();
  SetWriteFault(1, 101);
  EXPECT_FALSE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.BAK"), "the old catalogue\r\n");
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(dir.Read("CAT.BAK"), "the old catalogue\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"})) << "no scratch file left";
}

// Holds the write lock of dir in a child process until told to let go (a byte on the pipe).
class LockHolder {
 public:
  explicit LockHolder(const fs::path& dir) {
    int ready[2];
    if (pipe(release_) != 0 || pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(1);
      if (read(release_[0], &c, 1) < 0) _exit(1);
      _exit(0);
    }
    char c;
    if (read(ready[0], &c, 1) != 1) pid_ = -1;
    close(ready[0]);
    close(ready[1]);
  }
  ~LockHolder() { Release(); }
  bool Holding() const { return pid_ > 0; }
  void Release() {
    if (pid_ <= 0) return;
    char c = 1;
    if (write(release_[1], &c, 1) != 1) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    close(release_[0]);
    close(release_[1]);
  }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST_F(CatalogWriteSafetyTest, AnotherProgramWritingIsWaitedForBrieflyThenAccessIsDenied) {
  dir.Write("CAT.DAT", "the old catalogue\r\n");
  dir.Write("CAT.BAK", "an older backup\r\n");
  SetWriteLockWait(200);
  {
    LockHolder other(dir.Path());
    ASSERT_TRUE(other.Holding());
    BuildNineLineTree();
    catalog.changed = true;
    const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.ioCode, 5);
    EXPECT_EQ(dir.Read("CAT.DAT"), "the old catalogue\r\n");
    EXPECT_EQ(dir.Read("CAT.BAK"), "an older backup\r\n");
    EXPECT_TRUE(catalog.changed);
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"}));
  }
  // A writer that finishes within the wait is waited for.
  SetWriteLockWait(20000);
  LockHolder other(dir.Path());
  ASSERT_TRUE(other.Holding());
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    other.Release();
  });
  const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
  letGo.join();
  EXPECT_TRUE(result.written);
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(dir.Read("CAT.BAK"), "the old catalogue\r\n");
}

TEST_F(CatalogWriteSafetyTest, TwoProgramsWritingOneCatalogueNeverMixTheirFiles) {
  // Two processes write their own catalogue to the same name again and again, while this one
  // reads it: every read is one of the two catalogues, whole, and so is every backup.
  const int kRounds = 40;
  std::string texts[2];
  for (int who = 0; who < 2; ++who) {
    NewCatalog();
    BigCatalogue(3000 + 1000 * who);
    ASSERT_TRUE(WriteCatalogNodes("D:\\MINE.CAT"));
    texts[who] = dir.Read("MINE.CAT");
  }
  fs::remove(dir / "MINE.CAT");
  dir.Write("CAT.DAT", texts[0]);
  pid_t writers[2];
  for (int who = 0; who < 2; ++who) {
    writers[who] = fork();
    if (writers[who] == 0) {
      SetWriteLockWait(60000);
      NewCatalog();
      BigCatalogue(3000 + 1000 * who);
      for (int round = 0; round < kRounds; ++round)
        if (!SaveCatalogFile("D:\\CAT.DAT")) _exit(1);
      _exit(0);
    }
  }
  int reads = 0, bad = 0;
  int statuses[2] = {-1, -1};
  for (bool running = true; running;) {
    running = false;
    for (int who = 0; who < 2; ++who) {
      if (statuses[who] != -1) continue;
      int status = 0;
      if (waitpid(writers[who], &status, WNOHANG) == writers[who]) statuses[who] = status;
      else running = true;
    }
    for (const char* name : {"CAT.DAT", "CAT.BAK"}) {
      const std::string now = dir.Read(name);
      ++reads;
      if (now != texts[0] && now != texts[1] && !(now.empty() && std::string(name) == "CAT.BAK")) ++bad;
    }
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"})) << "no scratch file left";
}

TEST_F(CatalogWriteSafetyTest, AWriteEndedByASignalLeavesNoScratchFileAndTheFilesWhole) {
  // A child writes the catalogue again and again; a signal ends it while a scratch file of a
  // write is there. The signal path removes it; the catalogue and its backup are whole.
  NewCatalog();
  BigCatalogue(200000);
  ASSERT_TRUE(WriteCatalogNodes("D:\\CAT.DAT"));
  const std::string whole = dir.Read("CAT.DAT");
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
    SCOPED_TRACE(sig);
    const pid_t pid = fork();
    if (pid == 0) {
      InstallSignalHandlers();
      for (;;) SaveCatalogFile("D:\\CAT.DAT");
    }
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const auto& name : Files()) seen = seen || name.rfind("DV", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(seen) << "no scratch file was seen";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended by the signal itself";
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"})) << "no scratch file left";
    EXPECT_TRUE(dir.Read("CAT.DAT") == whole);
    EXPECT_TRUE(dir.Read("CAT.BAK") == whole);
  }
}

TEST_F(CatalogWriteSafetyTest, AWriteWithRealNamesEndedByASignalLeavesBothPairsWhole) {
  // The same with a companion of real names: whatever scratch file the signal finds (the
  // backups' links, the catalogue's, the companion's), none is left, and the catalogue and its
  // companion, and the two backups, read as pairs.
  NewCatalog();
  BigCatalogue(200000);
  for (CatalogNode* p = catalog.root->child->child->child; p; p = p->next)
    real_names::Set(p, "real name of " + p->Name() + " (long)");
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  const std::string whole = dir.Read("CAT.DAT"), names = dir.Read("CAT.LFD");
  const std::vector<std::string> files = {"CAT.BAK", "CAT.DAT", "CAT.LFB", "CAT.LFD"};
  ASSERT_EQ(Files(), files);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
    SCOPED_TRACE(sig);
    const pid_t pid = fork();
    if (pid == 0) {
      InstallSignalHandlers();
      for (;;) SaveCatalogFile("D:\\CAT.DAT");
    }
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      for (const auto& name : Files()) seen = seen || name.rfind("DV", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(seen) << "no scratch file was seen";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended by the signal itself";
    EXPECT_EQ(Files(), files) << "no scratch file left";
    EXPECT_TRUE(dir.Read("CAT.DAT") == whole);
    EXPECT_TRUE(dir.Read("CAT.LFD") == names);
    EXPECT_TRUE(dir.Read("CAT.BAK") == whole);
    EXPECT_TRUE(dir.Read("CAT.LFB") == names);
    for (const char* name : {"D:\\CAT.DAT", "D:\\CAT.BAK"}) {
      NewCatalog();
      EXPECT_EQ(ReadCatalogNodes(name).realNames, RealNamesRead::kUsed) << name;
      EXPECT_EQ(real_names::Count(), 200000u) << name;
    }
  }
}

}  // namespace
