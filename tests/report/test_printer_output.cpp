// Printer output: the not-ready loop, Esc between writes, control bytes sent raw, and print
// commands that cannot be started, end early or take nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>

#include "report/catalog_report.h"
#include "report/printer_output.h"
#include "report_fixture.h"

namespace {

// Keys that run an action the first time a key is waited for: the user fixing the printer
// while the message is shown. escWhen: an Esc typed once it says so (checked each time the
// program looks for a key typed ahead).
class FixingKeys : public RecordingKeys {
 public:
  bool Wait(KeyWord& key) override {
    if (fix) {
      fix();
      fix = nullptr;
    }
    return RecordingKeys::Wait(key);
  }
  bool Poll(KeyWord& key) override {
    if (escWhen && escWhen()) {
      escWhen = nullptr;
      key = keys::kEsc;
      return true;
    }
    return RecordingKeys::Poll(key);
  }
  std::function<void()> fix;
  std::function<bool()> escWhen;
};

class PrinterOutputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    auto keys = std::make_unique<FixingKeys>();
    keys_ = keys.get();
    TheKeyboard().SetSource(std::move(keys));
    ReportToFile = false;
  }
  // A shell script of the test directory, as a print command.
  std::string Script(const std::string& name, const std::string& body) {
    dir_.Write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / name).c_str(), 0755);
    return (dir_ / name).string();
  }
  FixingKeys& Keys() { return *keys_; }
  FixingKeys* keys_ = nullptr;
};

// A print command of the test: each job it is started for is one file of jobs/ (00, 01, ...)
// holding the bytes it took, and each process it starts is a line of pids ("job PID" for the
// command itself, "bg PID" for one it starts in the background: "$pids"). Until the file fixed
// exists it does what `body` says with its job ("$job"); then it takes its whole input.
class StubPrinterTest : public PrinterOutputTest {
 protected:
  void SetUp() override {
    PrinterOutputTest::SetUp();
    for (const char* name : {"jobs", "pids", "fixed", "fifo", "lpt1", "whole.prn"}) std::filesystem::remove_all(dir_ / name);
    std::filesystem::create_directory(dir_ / "jobs");
  }
  std::string Stub(const std::string& body) {
    const std::string d = dir_.Path().string();
    return Script("lp", "pids='" + d + "/pids'\nn=$(ls '" + d + "/jobs' | wc -l)\njob='" + d +
                            "/jobs/'$(printf %02d \"$n\")\n: >\"$job\"\necho job $$ >>\"$pids\"\n[ -e '" + d +
                            "/fixed' ] && exec cat >\"$job\"\n" + body);
  }
  void Fix() { dir_.Write("fixed", ""); }
  std::vector<std::string> Jobs() const {
    std::vector<std::string> jobs;
    for (int n = 0; std::filesystem::exists(dir_ / "jobs" / Two(n)); ++n) jobs.push_back(dir_.Read("jobs/" + Two(n)));
    return jobs;
  }
  // Every process a job started has ended, and the program has reaped the ones it started.
  bool AllJobsEnded() const {
    std::ifstream in(dir_ / "pids");
    std::string kind;
    pid_t pid;
    while (in >> kind >> pid) {
      if (!Ended(pid)) {
        ADD_FAILURE() << kind << " " << pid << " has not ended";
        return false;
      }
    }
    const std::vector<pid_t> left = Children();
    if (!left.empty()) ADD_FAILURE() << left.size() << " processes the program started were not reaped";
    return left.empty();
  }
  // The whole job a report of list_ is: what a printer that takes everything gets.
  std::string WholeJob() {
    const std::string target = PrinterTarget();
    SetPrinterTarget((dir_ / "whole.prn").string());
    summaryCounters = {};
    PrintReport(list_);
    SetPrinterTarget(target);
    return dir_.Read("whole.prn");
  }

 private:
  static std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  // The state letter of a process, or 0 when there is none.
  static char State(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && text.size() > paren + 2 ? text[paren + 2] : 0;
  }
  // Gone, or a zombie left to whatever adopted it.
  static bool Ended(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      const char state = State(std::to_string(pid));
      if (state == 0 || state == 'Z') return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The processes whose parent is this one, zombies included.
  static std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      const size_t paren = text.rfind(')');
      if (paren == std::string::npos) continue;
      std::istringstream rest(text.substr(paren + 2));
      char state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent == getpid()) children.push_back(std::stoi(name));
    }
    return children;
  }
};

// A reader of a FIFO the test opens when the user fixes the printer: it keeps what comes
// until the writer closes it.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    thread_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, 50);
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) bytes_.append(buffer, static_cast<size_t>(n));
        else if (n == 0 && !bytes_.empty()) break;
        else if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~FifoReader() {
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  // What the writer sent, once it closed its end.
  std::string Bytes() {
    thread_.join();
    return bytes_;
  }

 private:
  int fd_;
  std::string bytes_;
  std::thread thread_;
};

TEST_F(PrinterOutputTest, ATargetThatCannotBeStartedIsNotReadyUntilEsc) {
  SetPrinterTarget("|no-such-print-command-here");
  Keys().Add(LetterKey('x'));  // tries again: still not ready
  Keys().Add(keys::kEsc);
  EXPECT_TRUE(PrintLine("line"));
  EXPECT_FALSE(printerStream.EndReport());
  EXPECT_EQ(Keys().Remaining(), 0u);
  const std::string shown = Keys().ScreenShowing("PRINTER NOT READY");
  EXPECT_NE(shown.find("                           PRINTER NOT READY                  "), std::string::npos);
  EXPECT_NE(shown.find("                 ... please fix and press any key to continue."), std::string::npos);
  EXPECT_EQ(ScreenText(2, 22, 78), std::string(78, ' '));
  EXPECT_FALSE(IoPending());
}

TEST_F(PrinterOutputTest, AFixedPrinterResumesWithTheSameLine) {
  SetPrinterTarget((dir_ / "off" / "lpt1").string());
  Keys().fix = [&] { std::filesystem::create_directory(dir_ / "off"); };
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(PrintLine("the line"));
  EXPECT_TRUE(PrintText("\f\x1b" "E"));
  printerStream.EndReport();
  EXPECT_EQ(dir_.Read("off/lpt1"), "the line\r\n\f\x1b" "E");
  EXPECT_TRUE(Keys().Showed("PRINTER NOT READY"));
}

TEST_F(PrinterOutputTest, EscBetweenWritesStopsAndOtherKeysAreSwallowed) {
  Keys().Add(LetterKey('q'), true);
  EXPECT_TRUE(PrintLine("one"));
  Keys().Add(keys::kEsc, true);
  EXPECT_FALSE(PrintLine("two"));
  printerStream.EndReport();
  // The printer is tested, Esc included, before each write: the line after the Esc stays out.
  EXPECT_EQ(Printed(), "one\r\n");
  EXPECT_FALSE(Keys().Showed("PRINTER NOT READY"));
}

TEST_F(PrinterOutputTest, ReadyPrinterLeavesTheMenuRowsAlone) {
  WriteHighlighted(26, 23, "press <ESC> to abort printing");
  EXPECT_TRUE(PrintLine("x"));
  EXPECT_EQ(ScreenText(26, 23, 29), "press <ESC> to abort printing");
}

TEST_F(PrinterOutputTest, ACommandTargetGetsTheWholeReportAsOneJob) {
  const std::string job = (dir_ / "job").string();
  SetPrinterTarget("|" + Script("lp", "cat > '" + job + "'"));
  settings.printSummary = false;
  ManyFiles(3);
  PrintReport(list_);
  const std::vector<std::string> lines = SplitLines(dir_.Read("job"));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4].substr(0, 13), "    F0001.TXT");
  EXPECT_EQ(lines[7], "\f");
}

TEST_F(PrinterOutputTest, ACommandThatFailsIsAPrinterNotReady) {
  // Whether the command is gone before the report's last write or fails at the job's end, the
  // user is told once and the program goes on.
  for (const char* body : {"exit 3", "read line; exit 1", "kill -9 $$"}) {
    SetUp();
    SetPrinterTarget("|" + Script("badlp", body));
    settings.printSummary = false;
    ManyFiles(3);
    Keys().Add(keys::kEsc);
    PrintReport(list_);
    EXPECT_TRUE(Keys().Showed("PRINTER NOT READY")) << body;
    EXPECT_EQ(Keys().Remaining(), 0u) << body;
  }
}

TEST_F(PrinterOutputTest, ACommandThatEndsEarlyDuringALongReportIsNotReady) {
  SetPrinterTarget("|" + Script("quits", "head -c 100 >/dev/null"));
  settings.printSummary = false;
  ManyFiles(5000);
  Keys().Add(keys::kEsc);
  PrintReport(list_);
  EXPECT_TRUE(Keys().Showed("PRINTER NOT READY"));
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST_F(PrinterOutputTest, ACommandThatTakesNoInputIsNotReadyAfterTheStallTimeOut) {
  SetPrinterStallTimeout(100);
  SetPrinterTarget("|" + Script("stuck", "sleep 3"));
  settings.printSummary = false;
  ManyFiles(5000);
  Keys().Add(keys::kEsc);
  PrintReport(list_);
  EXPECT_TRUE(Keys().Showed("PRINTER NOT READY"));
  EXPECT_EQ(Keys().Remaining(), 0u);
}

// Every way a print job can go wrong, the user fixing the printer at "PRINTER NOT READY" and
// pressing a key: nothing is lost or doubled. A command, which cannot say what it printed, gets
// the whole job again, set-up string and header included; a file the part it did not get.
TEST_F(StubPrinterTest, AJobTriedAgainAfterPrinterNotReadyGetsWhatItMust) {
  enum Target { kCommand, kFifo, kFullDisk };
  struct Case {
    const char* what;
    Target target;
    const char* body;  // what the command does with its first job
    int files;
    std::function<std::string(const std::string&)> firstJob;  // what the first job took
  };
  const Case cases[] = {
      {"dies half way through a long report", kCommand, "head -c 1000 >\"$job\"; kill -9 $$", 5000,
       [](const std::string& whole) { return whole.substr(0, 1000); }},
      {"reads part of a short report and exits 0", kCommand, "head -c 100 >\"$job\"", 3,
       [](const std::string& whole) { return whole.substr(0, 100); }},
      {"never reads", kCommand, "sleep 30 & echo bg $! >>\"$pids\"; wait", 3, [](const std::string&) { return ""; }},
      {"fails at its end", kCommand, "cat >\"$job\"; exit 2", 3, [](const std::string& whole) { return whole; }},
      {"a file on a full disk", kFullDisk, nullptr, 3, nullptr},
      {"a FIFO nobody reads", kFifo, nullptr, 3, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    settings.printerSetup = {2, 27, 'E'};
    ManyFiles(c.files);
    const std::string whole = WholeJob();
    SetPrinterStallTimeout(300);
    const std::string fifo = (dir_ / "fifo").string();
    std::unique_ptr<FifoReader> reader;
    const std::string before(64 * 1024, 'x');
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    switch (c.target) {
      case kCommand:
        SetPrinterTarget("|" + Stub(c.body));
        Keys().fix = [&] { Fix(); };
        break;
      case kFifo:
        mkfifo(fifo.c_str(), 0600);
        SetPrinterTarget(fifo);
        Keys().fix = [&] { reader = std::make_unique<FifoReader>(fifo); };
        break;
      case kFullDisk: {
        dir_.Write("lpt1", before);
        signal(SIGXFSZ, SIG_IGN);
        rlimit full = unlimited;
        full.rlim_cur = before.size() + 700;
        setrlimit(RLIMIT_FSIZE, &full);
        Keys().fix = [&] { setrlimit(RLIMIT_FSIZE, &unlimited); };
        break;
      }
    }
    Keys().Add(keys::kEnter);  // any key tries again
    summaryCounters = {};
    PrintReport(list_);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_TRUE(Keys().Showed("PRINTER NOT READY")) << c.what;
    EXPECT_EQ(Keys().Remaining(), 0u) << c.what;
    EXPECT_EQ(ScreenText(18, 22, 45), std::string(45, ' ')) << c.what;
    EXPECT_EQ(whole.substr(0, 2), "\x1b" "E") << c.what;
    switch (c.target) {
      case kCommand: {
        const std::vector<std::string> jobs = Jobs();
        EXPECT_EQ(jobs.size(), 2u) << c.what;
        if (jobs.size() != 2) break;
        EXPECT_TRUE(jobs[0] == c.firstJob(whole)) << c.what << ": the first job took " << jobs[0].size() << " bytes";
        EXPECT_TRUE(jobs[1] == whole) << c.what << ": the job tried again took " << jobs[1].size() << " bytes of "
                                      << whole.size();
        EXPECT_TRUE(AllJobsEnded()) << c.what;
        break;
      }
      case kFifo:
        EXPECT_TRUE(reader && reader->Bytes() == whole) << c.what;
        break;
      case kFullDisk:
        EXPECT_TRUE(Printed() == before + whole) << c.what << ": " << Printed().size() << " bytes, not "
                                                 << before.size() + whole.size();
        break;
    }
    TearDown();
  }
}

// Esc at every wait of a job: typed while the report is made, nothing is printed; typed while a
// command that never reads holds the job, or at the message, the job is given up; either way
// the command is ended and reaped, and the program goes on.
TEST_F(StubPrinterTest, EscGivesUpAJobAtEveryWait) {
  enum When { kWhileMade, kWhileSent, kAtTheMessage };
  for (const When when : {kWhileMade, kWhileSent, kAtTheMessage}) {
    SetUp();
    ManyFiles(3);
    SetPrinterStallTimeout(when == kAtTheMessage ? 300 : 20000);
    SetPrinterTarget("|" + Stub("sleep 30 & echo bg $! >>\"$pids\"; wait"));
    const std::filesystem::path pids = dir_ / "pids";
    if (when == kWhileMade) Keys().Add(keys::kEsc, true);
    if (when == kWhileSent) Keys().escWhen = [pids] { return std::filesystem::exists(pids); };
    if (when == kAtTheMessage) Keys().Add(keys::kEsc);
    PrintReport(list_);
    EXPECT_EQ(Keys().Showed("PRINTER NOT READY"), when == kAtTheMessage) << when;
    EXPECT_EQ(Keys().Remaining(), 0u) << when;
    EXPECT_EQ(Jobs().size(), when == kWhileMade ? 0u : 1u) << when;
    EXPECT_TRUE(AllJobsEnded()) << when;
    TearDown();
  }
}

}  // namespace
