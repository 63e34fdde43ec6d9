// The main screen, start-up, the command-line files, the exit box and the title screen, run
// against the in-memory screen with scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/session.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "shell/main_loop_fixture.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/title_screen.h"
#include "support/harness.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/yes_no_menu.h"

namespace {

// The frame characters take several bytes in UTF-8, so a line of them is built from a string,
// which the count constructor of std::string cannot do. With n at 0 or below the result is empty.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Characters (not bytes) of a UTF-8 text.
int CountChars(const std::string& text) {
  int count = 0;
  // Each byte counts except the continuation bytes, which have 10 as their top two bits. "┌" has
  // three bytes, of which only the first counts, so it is one character.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

struct ArgsCase {
  std::vector<std::string> args;
  std::string catalogFile;
  std::string defFile;
};

TEST(CommandLineFiles, ExtensionDecidesWhatAnArgumentNames) {
  // An extension of .DEF names the definitions file, .LST and .ASC name neither file, as does an
  // argument without a dot in its last part, and the other extensions tried here, the empty one
  // included, name the catalogue. Names are stored in capitals, and the last argument of a kind
  // wins: "a.cat" and "b.dat" give B.DAT.
  const std::vector<ArgsCase> cases = {
      {{}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"mycat.cat"}, "MYCAT.CAT", "DVXLOG.DEF"},
      {{"mycat"}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"list.lst"}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"report.asc"}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"REPORT.Asc", "Notes.LST"}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"other.def"}, "DVLOG.CAT", "OTHER.DEF"},
      {{"a.cat", "b.dat"}, "B.DAT", "DVXLOG.DEF"},
      {{"x.def", "y.def", "z.cat"}, "Z.CAT", "Y.DEF"},
      {{"c:\\cats.d\\mine"}, "DVLOG.CAT", "DVXLOG.DEF"},   // the dot is in a directory
      {{"c:\\cats\\mine.cat"}, "C:\\CATS\\MINE.CAT", "DVXLOG.DEF"},
      {{"x.default"}, "DVLOG.CAT", "X.DEFAULT"},             // the extension is cut to ".DEF"
      {{"x.lstx"}, "DVLOG.CAT", "DVXLOG.DEF"},
      {{"mycat."}, "MYCAT.", "DVXLOG.DEF"},
      // A host path longer than a DOS name could be, whole.
      {{std::string(90, 'a') + "/c.cat", std::string(90, 'd') + ".def"}, std::string(90, 'A') + "/C.CAT",
       std::string(90, 'D') + ".DEF"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    // Names left by the case before would pass for results of this one, as an argument that names
    // neither file changes nothing.
    settings = Settings();
    ApplyCommandLineFiles(c.args);
    EXPECT_EQ(settings.catalogFile, c.catalogFile) << "args: " << shown;
    EXPECT_EQ(settings.defFile, c.defFile) << "args: " << shown;
  }
}

// RunLoop gives true when the user leaves through the exit box and false when the scripted keys
// run out. In the second case the screen stays as it was last drawn, which is what the tests then
// read.
class MainScreenTest : public MainLoopTest {};

TEST_F(MainScreenTest, MainScreenShowsTitleBlockStatusLineAndMenu) {
  StartQuietly();
  catalog.fileName = "ABCDEFGHIJ";
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(33, 7, 13), "Catalog Title");
  EXPECT_EQ(ScreenAttr(33, 7), 7);
  EXPECT_EQ(ScreenText(19, 8, 1), "╒");
  EXPECT_EQ(ScreenText(59, 12, 1), "╛");
  EXPECT_EQ(ScreenAttr(19, 8), 15);
  EXPECT_EQ(ScreenText(19, 10, 1), "│");
  // Ten characters are centred with thirteen blanks on each side.
  EXPECT_EQ(ScreenText(20, 10, 36), std::string(13, ' ') + "ABCDEFGHIJ" + std::string(13, ' '));
  EXPECT_EQ(ScreenAttr(20, 10), 7);
  EXPECT_EQ(ScreenText(1, 20, 80), std::string(69, ' ') + "Main Menu" + "  ");
  EXPECT_EQ(ScreenAttr(1, 20), SlotAttr(kScreenBackground, kScreenText));
  EXPECT_EQ(ScreenAttr(70, 20), SlotAttr(kScreenBackground, kScreenText));
  EXPECT_EQ(ScreenText(56, 2, 13), "Memory Free: ");
  EXPECT_EQ(ScreenText(3, 22, 6), " View ");
  EXPECT_EQ(ScreenText(3, 23, 6), " Read ");
  EXPECT_EQ(ScreenText(72, 23, 7), " <ESC> ");
  EXPECT_EQ(ScreenAttr(3, 22), BarAttr);  // the first item is highlighted
}

TEST_F(MainScreenTest, LongCatalogueNameFillsTheTitleRowWithoutBlanks) {
  StartQuietly();
  const std::string name = "C:\\A234567890\\B234567890\\C234567890\\D2.C";
  ASSERT_EQ(name.size(), 40u);
  catalog.fileName = name;
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(20, 10, 40), name);
}

TEST_F(MainScreenTest, HelpRowFollowsTheHelpToggle) {
  StartQuietly();
  Keys().AddText("h");
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(1, 25, 52), "View files, volumes and comments. Add/edit comments.");
  Keys().Add(keys::kRight);
  // The key works in either case and the setting outlasts the first run, so the second press
  // clears the row.
  Keys().AddText("H");
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(1, 25, 80), std::string(80, ' '));
  EXPECT_EQ(ScreenAttr(4, 22), SlotAttr(kMenuBackground, kMenuHighlights));
  EXPECT_EQ(ScreenAttr(10, 22), BarAttr);  // Update is highlighted now
}

TEST_F(MainScreenTest, DeleteVolumesHelpNamesTheCatalogueOfStartUp) {
  StartQuietly();
  const MenuItem* item = mainMenu.firstItem->nextItem->nextItem;
  ASSERT_EQ(item->key, kDeleteVolumesKey);
  // rfind from position 0 finds the text only at the very start, so 0 means that the help begins
  // with it; what follows the colon is not compared.
  EXPECT_EQ(item->help.rfind("Delete volumes from catalog :", 0), 0u);
}

TEST_F(MainScreenTest, EscOpensTheExitBoxWhereOnlyYesOrNoAnswers) {
  StartQuietly();
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  const uint8_t box = SlotAttr(kWindowBackground, kWindowText);
  EXPECT_EQ(ScreenText(27, 10, 25), "┌" + Repeat("─", 23) + "┐");
  EXPECT_EQ(ScreenText(27, 14, 25), "└" + Repeat("─", 23) + "┘");
  EXPECT_EQ(ScreenText(34, 11, 11), "EXIT to Dos");
  EXPECT_EQ(ScreenText(35, 13, 9), "Confirm ?");
  EXPECT_EQ(ScreenAttr(34, 11), box);
  EXPECT_EQ(ScreenAttr(28, 12), box);
  EXPECT_EQ(ScreenText(65, 20, 16), std::string(5, ' ') + "Exit Menu  ");
  EXPECT_EQ(ScreenText(34, 23, 5), " Yes ");
  EXPECT_EQ(ScreenText(42, 23, 4), " No ");
  EXPECT_EQ(ScreenText(3, 22, 6), std::string(6, ' '));  // the main menu is gone

  // Esc and other keys leave the question standing; a run ended by the script starts the
  // loop afresh, so each script begins at the main menu.
  for (bool answer : {false, true}) {
    Keys().Add(keys::kEsc);
    Keys().Add(keys::kEsc);
    Keys().AddText("x");
    Keys().Add(keys::kEsc);
    if (answer) Keys().AddText("y");
    // Without an answer the script runs out while the box still stands, so the loop gives false; y
    // ends it with true.
    EXPECT_EQ(RunLoop(), answer);
    if (!answer) {
      EXPECT_EQ(ScreenText(34, 11, 11), "EXIT to Dos");
    }
  }
}

TEST_F(MainScreenTest, NoReturnsToTheRebuiltMainScreen) {
  StartQuietly();
  Keys().Add(keys::kEsc);
  Keys().AddText("N");
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(70, 20, 9), "Main Menu");
  EXPECT_EQ(ScreenText(34, 11, 11), std::string(11, ' '));
  EXPECT_EQ(ScreenText(33, 7, 13), "Catalog Title");
  EXPECT_EQ(ScreenText(3, 22, 6), " View ");
}

TEST_F(MainScreenTest, EnterOnNoInTheExitBoxAnswersNo) {
  StartQuietly();
  Keys().Add(keys::kEsc);
  // The choice starts on No although Yes is drawn to its left, so a hasty Enter does not leave the
  // program.
  Keys().Add(keys::kEnter);  // No is the first item
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(70, 20, 9), "Main Menu");
}

TEST_F(MainScreenTest, EditedCategoriesAreSavedAtTheExitWhateverTheAnswer) {
  StartQuietly();
  settings.defFile = "SAVED.DEF";
  settings.categories[12] = "C++       ";
  categoriesChanged = true;
  Keys().Add(keys::kEsc);
  Keys().AddText("N");
  EXPECT_FALSE(RunLoop());
  ASSERT_TRUE(std::filesystem::exists(dir_ / "SAVED.DEF"));
  EXPECT_NE(dir_.Read("SAVED.DEF").find("\r\nC++       \r\n"), std::string::npos);
  // The flag stays set after a save, so the next exit writes again. The file is removed below to
  // show that.
  EXPECT_TRUE(categoriesChanged);

  std::filesystem::remove(dir_ / "SAVED.DEF");
  Keys().Add(keys::kEsc);
  Keys().AddText("Y");
  EXPECT_TRUE(RunLoop());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "SAVED.DEF"));
}

TEST_F(MainScreenTest, AnExitThatCannotSaveTheEditedCategoriesSaysSoAndFailsTheRun) {
  StartQuietly();
  settings.defFile = "SAVED.DEF";
  dir_.Write("SAVED.DEF", "the old definitions\r\n");
  settings.categories[12] = "C++       ";
  categoriesChanged = true;
  Keys().Add(keys::kEsc);
  Keys().AddText("Y");
  Keys().Add(keys::kEnter);  // for the box
  // The third write fails, after the first two lines have gone out, and the old file must still be
  // whole.
  SetWriteFault(3, 101);
  EXPECT_TRUE(RunLoop());
  EXPECT_EQ(Keys().Remaining(), 0u) << "the box waited for its key";
  EXPECT_EQ(dir_.Read("SAVED.DEF"), "the old definitions\r\n");
  // A run that would end with 0 ends with 1 after the failed save; another code, such as 2, is
  // kept.
  EXPECT_EQ(RunExitCode(0), 1) << "the run does not end as if the file was saved";
  EXPECT_EQ(RunExitCode(2), 2);
  ClearFaults();
}

TEST_F(MainScreenTest, WithoutEditedCategoriesTheExitWritesNothing) {
  StartQuietly();
  settings.defFile = "SAVED.DEF";
  Keys().Add(keys::kEsc);
  Keys().AddText("Y");
  EXPECT_TRUE(RunLoop());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SAVED.DEF"));
}

TEST_F(MainScreenTest, EscInTheUnsavedChangesBoxReturnsToTheMainMenu) {
  StartQuietly();
  catalog.changed = true;
  Keys().Add(keys::kEsc);
  // The first Esc leaves the main menu and brings up the unsaved changes box; the second closes
  // that box and gives up the exit before its question is asked.
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(RunLoop());
  EXPECT_EQ(ScreenText(70, 20, 9), "Main Menu");
  EXPECT_NE(ScreenText(34, 11, 11), "EXIT to Dos");
  catalog.changed = false;
}

TEST_F(MainScreenTest, StartUpReadsTheBuiltInDefinitionsAndTakesTheArguments) {
  settings.catalogFile = "SAVED.CAT";
  settings.targetDrive = "B";
  settings.titleScreen = false;
  settings.numberingMethod = kNumberingManual;
  WriteDefinitions("C:\\DVXLOG.DEF");
  // The built-in values come back, so what is checked below must have been read from DVXLOG.DEF.
  // The argument other.def only sets the name kept in defFile; the settings still come from the
  // built-in name.
  settings = Settings();
  currentDrive = "A";
  commandLineFiles = {"other.def"};
  StartUp();
  EXPECT_EQ(settings.defFile, "OTHER.DEF");
  EXPECT_EQ(catalog.fileName, "SAVED.CAT");
  EXPECT_EQ(settings.numberingMethod, kNumberingManual);
  EXPECT_EQ(settings.targetDrive, "B");
  EXPECT_EQ(currentDrive, "B");
  EXPECT_FALSE(catalog.changed);

  commandLineFiles = {"one.cat", "two.cat"};
  // Each start begins anew: defFile is back at the built-in name although the first start set
  // OTHER.DEF, and the last catalogue argument replaces the SAVED.CAT of the file.
  StartUp();
  EXPECT_EQ(catalog.fileName, "TWO.CAT");
  EXPECT_EQ(settings.defFile, "DVXLOG.DEF");
}

TEST_F(MainScreenTest, StartUpWithoutDefinitionsShowsTheTitleScreenAndBuiltIns) {
  try {
    StartUp();
    // Reached only if StartUp returns without a key. The throw leaves the title screen drawn, so
    // it can be checked afterwards.
    FAIL() << "the title screen did not wait for a key";
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(ScreenText(32, 1, 17), "Revision 05/02/92");
  EXPECT_EQ(catalog.fileName, "DVLOG.CAT");
  EXPECT_EQ(settings.numberingMethod, kNumberingOff);
  EXPECT_EQ(PendingIoResult(), 0);

  Keys().AddText("x");
  StartUp();
  EXPECT_EQ(ScreenText(1, 1, 80), std::string(80, ' '));
}

TEST(TitleScreen, TextsFrameAndColours) {
  FreshPlatform();
  EXPECT_THROW(TitleScreen(), KeysExhausted);
  struct Expect {
    int col, row;
    std::string text;
    uint8_t attr;
  };
  const std::vector<Expect> expected = {
      {1, 1, "┌", 8},
      {2, 1, "─", 8},
      {80, 1, "┐", 8},
      {30, 1, "[ ", 14},
      {32, 1, "Revision 05/02/92", 11},
      {49, 1, " ]", 14},
      {57, 2, "Version: 5.7.4     ", 12},
      {1, 2, "│", 8},
      {80, 23, "│", 8},
      {1, 24, "└", 8},
      {80, 24, "┘", 8},
      {21, 24, "─", 8},
      {22, 24, "[ Press Any Key To Start Dorvane! ]", 14},
      {57, 24, "─", 8},
      {22, 4, "╔", 13},
      {22, 8, "╚", 13},
      {2, 3, std::string(78, ' '), 7},
      {2, 23, std::string(78, ' '), 7},
  };
  for (const auto& e : expected) {
    // Frame characters have three bytes each but fill one column, so the width is counted in
    // characters. The attribute is checked at the first column only.
    EXPECT_EQ(ScreenText(e.col, e.row, CountChars(e.text)), e.text)
        << "at " << e.col << "," << e.row;
    EXPECT_EQ(ScreenAttr(e.col, e.row), e.attr) << "at " << e.col << "," << e.row;
  }
  // Blanks stand in columns 2 to 21 and 57 to 79, so the block whose corners are checked above
  // keeps to columns 22 to 56.
  for (int row = 4; row <= 8; ++row) {
    EXPECT_EQ(ScreenText(2, row, 20), std::string(20, ' '));
    EXPECT_EQ(ScreenText(57, row, 23), std::string(23, ' '));
  }
}

TEST(TitleScreen, KeysTypedBeforeItShowsDoNotEndIt) {
  FreshPlatform();
  // A key marked as typed ahead is thrown away when the screen comes up, so the wait finds the
  // script empty and throws.
  Keys().Add(KeyWordForChar('a'), /*ahead=*/true);
  EXPECT_THROW(TitleScreen(), KeysExhausted);
  FreshPlatform();
  Keys().Add(KeyWordForChar('a'), /*ahead=*/true);
  Keys().Add(keys::kMouseLeft);
  TitleScreen();
  EXPECT_EQ(Keys().Remaining(), 0u);
}

}  // namespace
