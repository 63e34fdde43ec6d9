// Set-defaults from the main menu: the configuration screens change the settings, and
// Write-defaults and Read-defaults store and bring back the definitions file named by defFile.
#include <gtest/gtest.h>

#include <string>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "shell/main_loop_fixture.h"
#include "shell/main_screen.h"
#include "support/harness.h"
#include "ui/menu_bar.h"

namespace {

class SetDefaultsTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    StartQuietly();
  }
};

TEST_F(SetDefaultsTest, WriteDefaultsThenReadDefaultsLeavesEverySettingAsItWas) {
  settings.defFile = "MINE.DEF";
  // Colours: Screen Text one up; masks: Exclude on; print layout: Path on; then Write-defaults.
  Keys().AddText("S");
  Keys().AddText("C");
  Keys().Add(keys::kUp);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEnter);
  Keys().AddText("ME");
  Keys().Add(keys::kEsc);
  Keys().AddText("P");
  for (int i = 0; i < 5; ++i) Keys().Add(keys::kDown);
  Keys().AddText("u");
  Keys().Add(keys::kDel);
  Keys().AddText("80\r");
  Keys().Add(keys::kDel);
  Keys().Add(keys::kDel);
  Keys().AddText("15\r");
  Keys().Add(keys::kEsc);
  Keys().AddText("W");
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(settings.colors[kScreenText], 8);
  EXPECT_TRUE(settings.excludeOn);
  EXPECT_EQ(settings.printLayout[5].printMark, '*');
  EXPECT_EQ(settings.printLayout[5].printColumn, 80);
  const std::string written = dir_.Read("MINE.DEF");
  ASSERT_FALSE(written.empty());

  // Whatever changes meanwhile, Read-defaults brings the written settings back.
  settings.colors[kScreenText] = 3;
  settings.excludeOn = false;
  settings.printLayout[5].printMark = ' ';
  Keys().AddText("SR");
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(settings.colors[kScreenText], 8);
  EXPECT_TRUE(settings.excludeOn);
  EXPECT_EQ(settings.printLayout[5].printMark, '*');
  // Written again, the file is the same byte for byte: nothing was lost on the way.
  WriteDefinitions("MINE.DEF");
  EXPECT_EQ(dir_.Read("MINE.DEF"), written);
  EXPECT_FALSE(IoPending());
}

TEST_F(SetDefaultsTest, AFileThatCannotBeWrittenIsShownAndTheSettingsStay) {
  settings.defFile = "NOSUCH\\MINE.DEF";
  Keys().AddText("SW");
  Keys().Add(keys::kEnter);  // the failure box
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(settings.defFile, "NOSUCH\\MINE.DEF");
  EXPECT_EQ(Keys().Remaining(), 0u);
}

}  // namespace
