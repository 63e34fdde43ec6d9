#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/run/printer.h"
#include "support/harness.h"

namespace {
class PrinterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPrinterTarget("|lp");
    SetPrinterStallTimeout(20000);
  }
  std::string Script(const std::string& relative, const std::string& body) {
    dir_.Write(relative, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / relative).c_str(), 0755);
    return (dir_ / relative).string();
  }
  // The job spooled, then sent until it is printed or the printer is not ready.
  static PrinterProgress Print(const std::string& bytes) {
    if (!PrinterSpool(bytes)) return PrinterProgress::kNotReady;
    PrinterProgress progress;
    while ((progress = PrinterSend(50)) == PrinterProgress::kSending) {
    }
    return progress;
  }
  TempDir dir_;
};
}  // namespace

TEST_F(PrinterTest, FileTargetIsAppendedRaw) {
  dir_.Write("lpt1.txt", "before\n");
  SetPrinterTarget((dir_ / "lpt1.txt").string());
  EXPECT_EQ(Print(std::string("\x1b" "E\x0c" "line\r\n", 8)), PrinterProgress::kPrinted);
  EXPECT_EQ(dir_.Read("lpt1.txt"), std::string("before\n\x1b" "E\x0c" "line\r\n", 15));
}

// The command is the user's own command line, run by the shell: quotes, redirections and
// pipelines are what they are at a prompt.
TEST_F(PrinterTest, CommandTargetIsOneJobAReport) {
  std::string spool = (dir_ / "spool").string();
  const std::string lpfake =
      Script("lpfake", "n=$(ls " + spool + " | wc -l); printf '%s\\n' \"$@\" >" + spool + "/args$n; cat > " + spool + "/job$n");
  mkdir(spool.c_str(), 0755);
  SetPrinterTarget("|" + lpfake + " -d \"my printer\"");
  ASSERT_TRUE(PrinterSpool("first "));
  EXPECT_EQ(Print("report\r\n"), PrinterProgress::kPrinted);
  EXPECT_EQ(Print("second\r\n"), PrinterProgress::kPrinted);
  EXPECT_EQ(dir_.Read("spool/job0"), "first report\r\n");
  EXPECT_EQ(dir_.Read("spool/args0"), "-d\nmy printer\n");
  EXPECT_EQ(dir_.Read("spool/job2"), "second\r\n");
  SetPrinterTarget("|tr a-z A-Z | cat >'" + (dir_ / "my job").string() + "'");
  EXPECT_EQ(Print("piped\r\n"), PrinterProgress::kPrinted);
  EXPECT_EQ(dir_.Read("my job"), "PIPED\r\n");
}

TEST_F(PrinterTest, UnusableTargetsReportAnIoError) {
  SetPrinterTarget("|no-such-print-command-here");
  EXPECT_EQ(Print("x"), PrinterProgress::kNotReady);
  PrinterEndJob();
  SetPrinterTarget((dir_ / "missing-dir" / "lpt1").string());
  EXPECT_EQ(Print("x"), PrinterProgress::kNotReady);
  PrinterEndJob();
  // A command that ends without reading its job leaves the printer in error, not the program dead.
  SetPrinterTarget("|" + Script("quits", "exit 0"));
  std::string big(1 << 20, 'x');
  EXPECT_EQ(Print(big), PrinterProgress::kNotReady);
}

TEST_F(PrinterTest, AJobThatFailsAtItsEndIsReportedByTheEndOfTheReport) {
  struct Case {
    const char* body;
    PrinterProgress progress;
  };
  for (const Case& c : {Case{"cat >/dev/null", PrinterProgress::kPrinted},
                        Case{"cat >/dev/null; exit 2", PrinterProgress::kNotReady},
                        Case{"cat >/dev/null; kill -9 $$", PrinterProgress::kNotReady}}) {
    SetPrinterTarget("|" + Script("job", c.body));
    EXPECT_EQ(Print("a small job\r\n"), c.progress) << c.body;
    PrinterEndJob();
  }
}

TEST_F(PrinterTest, ACommandThatTakesNoInputStallsTheJobOnlyForTheTimeOut) {
  SetPrinterStallTimeout(100);
  SetPrinterTarget("|" + Script("stuck", "sleep 2"));
  EXPECT_EQ(Print(std::string(1 << 20, 'x')), PrinterProgress::kNotReady);
  PrinterEndJob();
  // A command that took its whole job is waited for as long as it takes to end well.
  SetPrinterTarget("|" + Script("slow", "cat >/dev/null; sleep 0.5"));
  EXPECT_EQ(Print("job"), PrinterProgress::kPrinted);
}
