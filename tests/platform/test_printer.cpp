#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/run/printer.h"
#include "support/harness.h"

namespace {
class PrinterTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPrinterTarget("|lp"); }
  void Script(const std::string& relative, const std::string& body) {
    dir_.Write(relative, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / relative).c_str(), 0755);
  }
  TempDir dir_;
};
}  // namespace

TEST_F(PrinterTest, FileTargetIsAppendedRaw) {
  dir_.Write("lpt1.txt", "before\n");
  SetPrinterTarget((dir_ / "lpt1.txt").string());
  EXPECT_EQ(PrinterStatus(), kPrinterReady);
  EXPECT_TRUE(PrinterWrite(std::string("\x1b" "E\x0c" "line\r\n", 8)));
  PrinterEndReport();
  EXPECT_EQ(dir_.Read("lpt1.txt"), std::string("before\n\x1b" "E\x0c" "line\r\n", 15));
}

TEST_F(PrinterTest, CommandTargetIsOneJobAReport) {
  std::string spool = (dir_ / "spool").string();
  Script("lpfake", "n=$(ls " + spool + " | wc -l); cat > " + spool + "/job$n");
  mkdir(spool.c_str(), 0755);
  SetPrinterTarget("|" + (dir_ / "lpfake").string() + " -d office");
  EXPECT_EQ(PrinterStatus(), kPrinterReady);
  EXPECT_TRUE(PrinterWrite("first "));
  EXPECT_TRUE(PrinterWrite("report\r\n"));
  PrinterEndReport();
  EXPECT_TRUE(PrinterWrite("second\r\n"));
  PrinterEndReport();
  EXPECT_EQ(dir_.Read("spool/job0"), "first report\r\n");
  EXPECT_EQ(dir_.Read("spool/job1"), "second\r\n");
}

TEST_F(PrinterTest, UnusableTargetsReportAnIoError) {
  SetPrinterTarget("|no-such-print-command-here");
  EXPECT_EQ(PrinterStatus(), kPrinterIoError);
  EXPECT_FALSE(PrinterWrite("x"));
  SetPrinterTarget((dir_ / "missing-dir" / "lpt1").string());
  EXPECT_EQ(PrinterStatus(), kPrinterIoError);
  // A command that ends without reading its job leaves the printer in error, not the program dead.
  Script("quits", "exit 0");
  SetPrinterTarget("|" + (dir_ / "quits").string());
  std::string big(1 << 20, 'x');
  EXPECT_FALSE(PrinterWrite(big));
  EXPECT_EQ(PrinterStatus(), kPrinterIoError);
}

TEST_F(PrinterTest, AJobThatFailsAtItsEndIsReportedByTheEndOfTheReport) {
  struct Case {
    const char* body;
    bool ok;
  };
  for (const Case& c : {Case{"cat >/dev/null", true}, Case{"cat >/dev/null; exit 2", false},
                        Case{"cat >/dev/null; kill -9 $$", false}}) {
    Script("job", c.body);
    SetPrinterTarget("|" + (dir_ / "job").string());
    EXPECT_TRUE(PrinterWrite("a small job\r\n")) << c.body;
    EXPECT_EQ(PrinterEndReport(), c.ok) << c.body;
  }
  // A report that never wrote anything has no job to fail.
  EXPECT_TRUE(PrinterEndReport());
}

TEST_F(PrinterTest, ACommandThatTakesNoInputStallsTheWriteOnlyForTheTimeOut) {
  SetPrinterStallTimeout(100);
  Script("stuck", "sleep 2");
  SetPrinterTarget("|" + (dir_ / "stuck").string());
  EXPECT_FALSE(PrinterWrite(std::string(1 << 20, 'x')));
  EXPECT_EQ(PrinterStatus(), kPrinterIoError);
  // A command that took its job but does not end is left to finish; the report ends anyway.
  Script("slow", "cat >/dev/null; sleep 2");
  SetPrinterTarget("|" + (dir_ / "slow").string());
  EXPECT_TRUE(PrinterWrite("job"));
  EXPECT_TRUE(PrinterEndReport());
  SetPrinterStallTimeout(20000);
}
