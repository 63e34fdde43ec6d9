// The signal path on real processes: a child takes a pseudo-terminal and claims a scratch file,
// then a signal or a hang-up ends it; the parent checks how it ended, that the terminal is back
// in the modes it was found in and that the scratch file is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos_fixture.h"
#include "platform/drives/drives.h"
#include "platform/files/data_file.h"
#include "platform/files/file_services.h"
#include "platform/files/scratch_directory.h"
#include "platform/files/text_file.h"
#include "platform/run/signals.h"
#include "platform/terminal/terminal.h"
#include "support/signal_sweep.h"

namespace {
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizer = true;
#else
constexpr bool kSanitizer = false;
#endif
#else
constexpr bool kSanitizer = false;
#endif

void Touch(const fs::path& path) { std::ofstream(path) << "scratch"; }

// Runs body in a child process that tells the parent when it is ready (one byte on a pipe).
// The child never returns into the test: it ends with _exit(0) after body.
pid_t Spawn(const std::function<void(int ready)>& body, int& readyFd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the faults below must not leave core files behind
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  readyFd = fds[0];
  return pid;
}

// Reads what arrives on fd (the terminal's other end, -1 for none) until the child ends or
// limitMs pass; a child still there then is killed. The wait status, or -1 on the timeout.
int WaitFor(pid_t pid, int limitMs, int fd = -1, std::string* output = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // What the child wrote last is still in the terminal.
      char buf[4096];
      struct pollfd p = {fd, POLLIN, 0};
      while (fd >= 0 && poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) break;
        if (output) output->append(buf, static_cast<size_t>(got));
      }
      return status;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    struct pollfd p = {fd, POLLIN, 0};
    if (fd >= 0 && poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t got = read(fd, buf, sizeof buf);
      if (got > 0 && output) output->append(buf, static_cast<size_t>(got));
    } else if (fd < 0) {
      usleep(10000);
    }
  }
}

// Waits for the child's ready byte while draining the terminal; false when it never came.
bool WaitReady(int readyFd, int drainFd, std::string* output) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd p[2] = {{readyFd, POLLIN, 0}, {drainFd, POLLIN, 0}};
    if (poll(p, drainFd >= 0 ? 2 : 1, 50) <= 0) continue;
    if (drainFd >= 0 && (p[1].revents & POLLIN)) {
      char buf[4096];
      ssize_t got = read(drainFd, buf, sizeof buf);
      if (got > 0 && output) output->append(buf, static_cast<size_t>(got));
    }
    if (p[0].revents & (POLLIN | POLLHUP)) {
      char byte;
      return read(readyFd, &byte, 1) == 1;
    }
  }
  return false;
}

std::string Describe(int status) {
  if (status == -1) return "still running after the time limit";
  if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

class SignalPath : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    scratch_ = dir / "DVCAT.$01";
    kept_ = dir / "KEPT.TXT";
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
    close(slave_);
    DosDrive::TearDown();
  }
  // In the child: the terminal taken on the pty, the scratch file made and claimed.
  void TakeTerminal() {
    close(master_);
    setenv("TERM", "xterm-256color", 1);
    std::string error;
    if (!TerminalStartOn(fdopen(dup(slave_), "r"), fdopen(dup(slave_), "w"), error)) _exit(90);
    Touch(scratch_);
    Touch(kept_);
    if (RegisterScratchPath(scratch_.string()) < 0) _exit(91);
  }
  static void Ready(int fd) {
    char byte = 1;
    if (write(fd, &byte, 1) != 1) _exit(92);
    close(fd);
  }
  void ExpectTerminalAsFound(const std::string& context) {
    struct termios after;
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag) << context;
    EXPECT_EQ(after.c_iflag, before_.c_iflag) << context;
    EXPECT_EQ(after.c_oflag, before_.c_oflag) << context;
  }

  int master_ = -1, slave_ = -1;
  struct termios before_;
  fs::path scratch_, kept_;
};
}  // namespace

TEST_F(SignalPath, EveryEndingSignalRestoresTheTerminalRemovesTheScratchFileAndEndsByThatSignal) {
  const struct {
    int sig;
    bool fault;  // a fault of the program's own: a sanitizer reports it instead
  } cases[] = {
      {SIGHUP, false},  {SIGINT, false},  {SIGQUIT, false}, {SIGTERM, false},   {SIGUSR1, false},
      {SIGUSR2, false}, {SIGALRM, false}, {SIGXCPU, false}, {SIGVTALRM, false}, {SIGPROF, false},
      {SIGPIPE, false}, {SIGABRT, false}, {SIGSEGV, true},  {SIGBUS, true},     {SIGFPE, true},
      {SIGILL, true},   {SIGSYS, false},  {SIGTRAP, false}, {SIGIO, false},    {SIGPWR, false},
      {SIGSTKFLT, false}, {SIGRTMIN, false}, {SIGRTMAX, false},
  };
  for (const auto& c : cases) {
    const std::string name = strsignal(c.sig);
    fs::remove(scratch_);
    int ready = -1;
    pid_t pid = Spawn([&](int fd) {
      TakeTerminal();
      Ready(fd);
      for (;;) pause();
    }, ready);
    ASSERT_GT(pid, 0);
    std::string output;
    ASSERT_TRUE(WaitReady(ready, master_, &output)) << name;
    close(ready);
    output.clear();
    kill(pid, c.sig);
    const int status = WaitFor(pid, 10000, master_, &output);
    if (c.fault && kSanitizer) {
      // The sanitizer's own handler took over after the restore and reported the fault.
      EXPECT_TRUE(status != -1 && (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)))
          << name << ": " << Describe(status);
    } else {
      EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << name << ": " << Describe(status);
    }
    ExpectTerminalAsFound(name);
    EXPECT_NE(output.find("\033[?1000l"), std::string::npos) << name << ": mouse reporting left on";
    EXPECT_FALSE(fs::exists(scratch_)) << name << ": the scratch file was left";
    EXPECT_TRUE(fs::exists(kept_)) << name << ": a file nobody claimed was removed";
  }
}

TEST_F(SignalPath, AFaultOfTheProgramItselfTakesTheSamePath) {
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    TakeTerminal();
    Ready(fd);
    // A store to a page that may only be read: a fault no sanitizer check sees coming.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(94);
    *static_cast<volatile int*>(page) = 1;
  }, ready);
  std::string output;
  ASSERT_TRUE(WaitReady(ready, master_, &output));
  close(ready);
  const int status = WaitFor(pid, 10000, master_, &output);
  EXPECT_TRUE(status != -1 && (WIFSIGNALED(status) || (kSanitizer && WIFEXITED(status) && WEXITSTATUS(status) != 0)))
      << Describe(status);
  ExpectTerminalAsFound("segmentation fault");
  EXPECT_FALSE(fs::exists(scratch_));
}

TEST_F(SignalPath, AHungUpTerminalEndsTheWaitForAKeyAsTheHangUpSignalWould) {
  // Nobody sends the hang-up signal here (the child does not lead the terminal's session, as
  // when a shell it started had the terminal): the input itself says it has ended.
  for (bool hangUpIgnored : {false, true}) {
    const std::string context = hangUpIgnored ? "started with SIGHUP ignored" : "plain";
    fs::remove(scratch_);
    int ready = -1;
    pid_t pid = Spawn([&](int fd) {
      if (hangUpIgnored) signal(SIGHUP, SIG_IGN);
      TakeTerminal();
      Ready(fd);
      TheKeyboard().ReadKey();
      _exit(93);  // a key out of a terminal that is gone
    }, ready);
    std::string output;
    ASSERT_TRUE(WaitReady(ready, master_, &output)) << context;
    close(ready);
    close(master_);
    master_ = -1;
    const int status = WaitFor(pid, 5000);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << context << ": " << Describe(status);
    EXPECT_FALSE(fs::exists(scratch_)) << context;
    // A fresh terminal for the next round.
    close(slave_);
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
  }
}

TEST_F(SignalPath, StartedWithASignalIgnoredItStaysIgnored) {
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    signal(SIGUSR1, SIG_IGN);
    TakeTerminal();
    Ready(fd);
    sleep(1);
    TerminalRestore();
  }, ready);
  ASSERT_TRUE(WaitReady(ready, master_, nullptr));
  close(ready);
  kill(pid, SIGUSR1);
  const int status = WaitFor(pid, 10000, master_);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
}

TEST_F(DosDrive, AFileOverTheSizeLimitIsAFullDiskNotTheEndOfTheRun) {
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    close(fd);
    InstallSignalHandlers();
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    static char block[65536];
    DataFile out;
    out.Assign("D:\\BIG.DAT");
    out.Rewrite();
    out.BlockWrite(block, sizeof block);
    int code = IoResult();
    out.Close();
    _exit(code);
  }, ready);
  close(ready);
  const int status = WaitFor(pid, 10000);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == kDiskWriteError) << Describe(status);
}

TEST_F(SignalPath, ASignalWhileTwoFilesAreReplacedTogetherTakesBothScratchFiles) {
  // A catalogue and its companion are each made whole in a scratch file before either is put
  // in place: a signal then finds two, and both old files must stay as they were.
  std::ofstream(dir / "CAT.DAT") << "old catalogue";
  std::ofstream(dir / "CAT.LFC") << "old companion";
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    InstallSignalHandlers();
    DataFile catalogue, companion;
    catalogue.RewriteScratch("D:\\CAT.DAT");
    catalogue.BlockWrite("new catalogue", 13);
    companion.RewriteScratch("D:\\CAT.LFC");
    companion.BlockWrite("new companion", 13);
    if (IoResult() != 0) _exit(93);
    Ready(fd);
    for (;;) pause();
  }, ready);
  ASSERT_TRUE(WaitReady(ready, -1, nullptr));
  close(ready);
  int scratch = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) scratch += entry.path().extension() == ".$$$";
  EXPECT_EQ(scratch, 2);
  kill(pid, SIGTERM);
  const int status = WaitFor(pid, 10000);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << Describe(status);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CAT.DAT", "CAT.LFC"}));
  std::string text;
  std::getline(std::ifstream(dir / "CAT.DAT"), text);
  EXPECT_EQ(text, "old catalogue");
  std::getline(std::ifstream(dir / "CAT.LFC"), text);
  EXPECT_EQ(text, "old companion");
}

TEST_F(DosDrive, ScratchRegistryHoldsWhatItCanAndRemovesOnlyItsOwn) {
  ASSERT_EQ(RegisteredScratchPaths(), 0);
  std::vector<int> slots;
  for (int i = 0; i < kScratchPathSlots; ++i) {
    fs::path file = dir / ("S" + std::to_string(i) + ".TMP");
    Touch(file);
    slots.push_back(RegisterScratchPath(file.string()));
    ASSERT_GE(slots.back(), 0) << i;
  }
  EXPECT_EQ(RegisterScratchPath((dir / "ONEMORE.TMP").string()), -1) << "the registry is full";
  EXPECT_EQ(RegisterScratchPath(""), -1);
  EXPECT_EQ(RegisterScratchPath(std::string(5000, 'x')), -1) << "a path too long for a slot";
  // A slot let go is free again, and its file is no longer the registry's to remove.
  UnregisterScratchPath(slots[3]);
  EXPECT_EQ(RegisteredScratchPaths(), kScratchPathSlots - 1);
  Touch(dir / "NEW.TMP");
  {
    ScratchPathClaim claim((dir / "NEW.TMP").string());
    EXPECT_TRUE(claim.Held());
    EXPECT_EQ(RegisteredScratchPaths(), kScratchPathSlots);
  }
  EXPECT_EQ(RegisteredScratchPaths(), kScratchPathSlots - 1);
  EXPECT_TRUE(fs::exists(dir / "NEW.TMP")) << "a claim that goes does not remove the file";
  // A child (between fork and exec, say) owns none of them.
  int ready = -1;
  pid_t pid = Spawn([](int fd) {
    close(fd);
    RemoveScratchPaths();
  }, ready);
  close(ready);
  ASSERT_EQ(WaitFor(pid, 10000), 0);
  EXPECT_TRUE(fs::exists(dir / "S0.TMP"));
  RemoveScratchPaths();
  EXPECT_EQ(RegisteredScratchPaths(), 0);
  for (int i = 0; i < kScratchPathSlots; ++i)
    EXPECT_EQ(fs::exists(dir / ("S" + std::to_string(i) + ".TMP")), i == 3) << i;
}

TEST_F(SignalPath, ASignalWhileAToolRunsTakesItsScratchDirectoryWithAllItHolds) {
  // What a tool left there: a member in a folder of its own, and a link out of the directory,
  // which goes itself while what it points at stays.
  Touch(kept_);
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    InstallSignalHandlers();
    ScratchDirectory scratch;
    if (!scratch.Create("D:\\")) _exit(95);
    const fs::path made = dir / scratch.DosPath().substr(3);
    fs::create_directories(made / "DOCS" / "OLD");
    Touch(made / "DOCS" / "OLD" / "GUIDE.TXT");
    Touch(made / "README.TXT");
    fs::create_symlink(kept_, made / "LINK");
    fs::create_directory_symlink(dir.Path(), made / "UP");
    Ready(fd);
    for (;;) pause();
  }, ready);
  ASSERT_TRUE(WaitReady(ready, -1, nullptr));
  close(ready);
  std::vector<std::string> before;
  for (const auto& entry : fs::directory_iterator(dir.Path())) before.push_back(entry.path().filename().string());
  kill(pid, SIGTERM);
  const int status = WaitFor(pid, 10000);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << Describe(status);
  std::vector<std::string> after;
  for (const auto& entry : fs::directory_iterator(dir.Path())) after.push_back(entry.path().filename().string());
  EXPECT_EQ(after.size() + 1, before.size()) << "the scratch directory should be the one entry gone";
  EXPECT_TRUE(fs::exists(kept_)) << "a link's target was removed";
}

TEST_F(DosDrive, AScratchDirectoryRemovedInTheOrdinaryWayLetsGoOfItsClaim) {
  ASSERT_EQ(RegisteredScratchPaths(), 0);
  {
    ScratchDirectory scratch;
    ASSERT_TRUE(scratch.Create("D:\\"));
    EXPECT_EQ(RegisteredScratchPaths(), 1);
    scratch.Remove();
    EXPECT_EQ(RegisteredScratchPaths(), 0);
  }
  EXPECT_EQ(RegisterScratchDirectory(-1, "X"), -1);
  EXPECT_EQ(RegisterScratchDirectory(AT_FDCWD, "../X"), -1) << "an entry name, never a path";
}

TEST_F(DosDrive, ASignalAtAnyCallOfAFileBeingMadeLeavesNoScratchEntry) {
  // Each way the program makes a scratch entry, with a signal landed at every system call it
  // makes in turn, between the taking of a name and its claim included: what is left is each
  // file as it was or as it was to be, whole, and nothing else.
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;  // name -> content at the start
    std::map<std::string, std::string> after;   // name -> content once the work is done
    std::function<void()> work;
  };
  const auto backup = [](bool links) {
    return [links] {
      SetHardLinksRefused(!links);
      std::string replaced;
      if (BackupFile("D:\\CAT.DAT", "D:\\CAT.BAK", &replaced) != BackupOutcome::kMade) _exit(81);
      if (!replaced.empty()) DiscardScratchFile(replaced);
    };
  };
  const std::vector<Case> cases = {
      {"a text file replaced whole",
       {{"LIST.TXT", "old\r\n"}},
       {{"LIST.TXT", "one\r\ntwo\r\n"}},
       [] {
         TextFile file;
         file.Assign("D:\\LIST.TXT");
         file.RewriteWhole();
         file.WriteLine("one");
         file.WriteLine("two");
         file.Close();
         if (IoResult() != 0) _exit(82);
       }},
      {"a data file replaced whole",
       {{"CAT.DAT", "old\r\n"}},
       {{"CAT.DAT", "new data\r\n"}},
       [] {
         DataFile file;
         file.RewriteScratch("D:\\CAT.DAT");
         file.BlockWrite("new data\r\n", 10);
         file.CommitScratch();
         if (IoResult() != 0) _exit(83);
       }},
      {"a backup by a hard link, the older one kept aside meanwhile",
       {{"CAT.DAT", "the catalogue\r\n"}, {"CAT.BAK", "an older backup\r\n"}},
       {{"CAT.DAT", "the catalogue\r\n"}, {"CAT.BAK", "the catalogue\r\n"}},
       backup(true)},
      {"a backup by a copy",
       {{"CAT.DAT", "the catalogue\r\n"}, {"CAT.BAK", "an older backup\r\n"}},
       {{"CAT.DAT", "the catalogue\r\n"}, {"CAT.BAK", "the catalogue\r\n"}},
       backup(false)},
      {"a label written",
       {{".DVLABEL", "OLD\r\n"}},
       {{".DVLABEL", "NEW\r\n"}},
       [] {
         if (!WriteDriveLabel('D', "NEW")) _exit(84);
       }},
      {"a scratch directory made and removed",
       {{"KEPT.TXT", "kept\r\n"}},
       {{"KEPT.TXT", "kept\r\n"}},
       [] {
         ScratchDirectory scratch;
         if (!scratch.Create("D:\\")) _exit(85);
         scratch.Remove();
       }},
  };
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.Path())) found.insert(entry.path().filename().string());
    return found;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> expected;
    for (const auto& [name, text] : c.before) expected.insert(name);
    const auto run = [&](long nth) {
      for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
      for (const auto& [name, text] : c.before) dir.Write(name, text);
      return signal_sweep::Run([&] {
        InstallSignalHandlers();
        signal_sweep::WorkBegins();
        c.work();
      }, nth, SIGTERM);
    };
    const signal_sweep::Outcome whole = run(0);
    ASSERT_TRUE(whole.status != -1 && WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0)
        << Describe(whole.status);
    ASSERT_GT(whole.calls, 0);
    for (const auto& [name, text] : c.after) EXPECT_EQ(dir.Read(name), text);
    // A few calls past the count: a thread's calls may come in another order and number.
    for (long n = 1; n <= whole.calls + 4; ++n) {
      SCOPED_TRACE("signal at call " + std::to_string(n) + " of " + std::to_string(whole.calls));
      const signal_sweep::Outcome killed = run(n);
      if (killed.landed) {
        EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGTERM) << Describe(killed.status);
      } else {
        EXPECT_TRUE(WIFEXITED(killed.status) && WEXITSTATUS(killed.status) == 0) << Describe(killed.status);
      }
      EXPECT_EQ(names(), expected) << "nothing left beside the files";
      for (const auto& [name, text] : c.before) {
        const std::string now = dir.Read(name);
        EXPECT_TRUE(now == text || now == c.after.at(name)) << name << ": " << now;
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(DosDrive, ASignalTakenOnAnotherThreadWaitsForTheScratchEntryBeingMade) {
  // The signal lands on a thread that takes signals while the main one has made its scratch
  // file and not yet said so: the handler waits for the claim and removes the file.
  const fs::path scratch = dir / "DVMAKING.$$$";
  int ready = -1;
  pid_t pid = Spawn([&](int fd) {
    InstallSignalHandlers();
    std::thread other([] {
      for (;;) pause();
    });
    ScratchMaking making(scratch.string());
    if (!making.Reserved()) _exit(96);
    const int file = open(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) _exit(97);
    pthread_kill(other.native_handle(), SIGTERM);
    // (Only the order matters: a handler that did not wait would have ended the run by now.)
    usleep(200000);
    making.Made();
    close(fd);
    for (;;) pause();
  }, ready);
  close(ready);
  const int status = WaitFor(pid, 10000);
  EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << Describe(status);
  EXPECT_FALSE(fs::exists(scratch)) << "the file made meanwhile was left";
}
