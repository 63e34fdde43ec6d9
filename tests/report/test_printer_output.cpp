// Printer output: the not-ready loop, Esc between writes, control bytes sent raw, and print
// commands that cannot be started, end early or take nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "report/catalog_report.h"
#include "report/printer_output.h"
#include "report_fixture.h"

namespace {

// Keys that run an action the first time a key is waited for: the user fixing the printer
// while the message is shown.
class FixingKeys : public RecordingKeys {
 public:
  bool Wait(KeyWord& key) override {
    if (fix) {
      fix();
      fix = nullptr;
    }
    return RecordingKeys::Wait(key);
  }
  std::function<void()> fix;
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

TEST_F(PrinterOutputTest, ATargetThatCannotBeStartedIsNotReadyUntilEsc) {
  SetPrinterTarget("|no-such-print-command-here");
  Keys().Add(LetterKey('x'));  // tries again: still not ready
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(PrintLine("line"));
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

}  // namespace
