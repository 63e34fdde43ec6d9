// Print from the browser through the whole program: View, Print, the dialog, the report of the
// level's list, and back to the browser.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/printer.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "shell/main_loop_fixture.h"
#include "shell/main_screen.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"

namespace {

class PrintFromBrowserTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    StartQuietly();
    BuildNineLineTree();
    SetPrinterTarget((dir_ / "lpt1").string());
  }
  void TearDown() override { SetPrinterTarget("|lp"); }
};

TEST_F(PrintFromBrowserTest, PrintWritesTheLevelsListWithFreshCounts) {
  summaryCounters.files = 99;  // left from an earlier report: Print starts from 0
  Keys().AddText("VPD\r");
  Keys().Add(keys::kEsc);  // leaves the browser
  EXPECT_FALSE(RunLoop());
  const std::string report = dir_.Read("DVLOG.LST");
  EXPECT_EQ(report.find("CATALOG LIST of DVLOG.CAT"), 0u);
  EXPECT_NE(report.find("    README.TXT          1234  "), std::string::npos);
  EXPECT_NE(report.find(" Read me first"), std::string::npos);
  EXPECT_NE(report.find("    LETTER.DOC          2048  "), std::string::npos);
  EXPECT_NE(report.find("    DOCS" + std::string(17, ' ') + "-1 "), std::string::npos);
  EXPECT_NE(report.find("     Total files:      2\r\n     Directories:      1\r\n"), std::string::npos);
  EXPECT_EQ(dir_.Read("lpt1"), "");
  // Back in the browser after the report: its menu is on the screen again.
  EXPECT_NE(ScreenText(1, 20, 80).find("Main Menu"), std::string::npos);
}

TEST_F(PrintFromBrowserTest, TheVolumeListPrintsVolumeHeadingsOnThePrinter) {
  Keys().AddText("VVPY");
  Keys().Add(keys::kEsc);
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  const std::string printed = dir_.Read("lpt1");
  EXPECT_NE(printed.find("\r\n    Volume         Free Spac      Date   Comments"), std::string::npos);
  EXPECT_NE(printed.find("\r\n    WORK:" + std::string(12, ' ') + "362496 "), std::string::npos) << printed;
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(PrintFromBrowserTest, AKeyAlreadyWaitingLeavesPrintUndone) {
  Keys().AddText("VP");
  Keys().Add(keys::kEsc, true);  // typed ahead: waiting when Print looks
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(dir_.Read("lpt1"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DVLOG.LST"));
  // The waiting key went to the browser, which it left.
  EXPECT_NE(ScreenText(1, 20, 80).find("Main Menu"), std::string::npos);
}

}  // namespace
