// The configuration screens: the menu and its colour sample, the colour palette, the defaults
// screen with its prompts and switches, and the mask settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/run/heap.h"
#include "report/colors_screen.h"
#include "report/configuration_menu.h"
#include "report/defaults_screen.h"
#include "report/mask_settings.h"
#include "report/print_layout.h"
#include "report_fixture.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/saved_area.h"
#include "ui/ui_checks.h"

namespace {

// Shared set-up for the screen tests. Each test queues its keys first, then runs a screen that
// takes them in turn, and checks settings, the recorded dumps and what is left on the screen. A
// script has to end with the key that leaves the screen, mostly Esc.
class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    BuildPrintLayoutMenus();
    BuildConfigurationMenus();
    // The keyboard owns the recorder and this is only a borrowed pointer, good until another key
    // source is set.
    keys_ = &UseRecordingKeys();
  }
  RecordingKeys& Keys() { return *keys_; }
  RecordingKeys* keys_ = nullptr;
};

int readCalls = 0;
int writeCalls = 0;
// The callbacks append to one string, so a single comparison checks the file name handed over and
// the order of the calls.
std::string namesSeen;
void CountRead(const std::string& name) {
  ++readCalls;
  namesSeen += "R:" + name + " ";
}
bool CountWrite(const std::string& name) {
  ++writeCalls;
  namesSeen += "W:" + name + " ";
  return true;
}

TEST_F(ConfigurationTest, TheMenuShowsTheSampleAndRunsReadAndWriteWithTheDefFile) {
  settings.defFile = "OTHER.DEF";
  readCalls = writeCalls = 0;
  namesSeen.clear();
  // One small and one capital letter: the menu takes its hot keys in either case.
  Keys().AddText("rW");
  Keys().Add(keys::kEsc);
  ConfigurationMenu({CountRead, CountWrite});
  EXPECT_EQ(namesSeen, "R:OTHER.DEF W:OTHER.DEF ");
  // Dump 0 is taken as the first key is asked for, so it shows the menu before "r" has had any
  // effect.
  const std::string shown = Keys().screens.at(0);
  EXPECT_EQ(DumpCells(shown, 1, 12, 7), "Colors:");
  EXPECT_EQ(DumpCells(shown, 9, 7, 28), "┌───── Screen Colors ──────┐");
  EXPECT_EQ(DumpCells(shown, 13, 11, 20), "    Window Items    ");
  EXPECT_EQ(DumpCells(shown, 13, 13, 20), "   Selected Items   ");
  EXPECT_EQ(DumpCells(shown, 10, 17, 26), "        Menu Items        ");
  EXPECT_EQ(DumpCells(shown, 62, 20, 18), "Configuration Menu");
  EXPECT_EQ(DumpCells(shown, 2, 22, 44), " Colors  Def&file  Mask-set   set-Printing  ");
  // Every slot at work in the sample.
  EXPECT_EQ(ScreenAttr(9, 7), ScreenAttr());
  EXPECT_EQ(ScreenAttr(13, 11), WindowAttr());
  EXPECT_EQ(ScreenAttr(13, 13), SelectAttr());
  // One letter per cell: 8 blanks in text colour, the highlighted "M", "enu", then " Items " with
  // a blank on either side as the 7 bar cells, and 7 more text cells, 26 in all.
  EXPECT_EQ(AttrPattern(10, 17, 26, {{MenuTextAttr(), 't'}, {MenuHighlightAttr(), 'h'}, {MenuBarAttr(), 'b'}}),
            "tttttttthtttbbbbbbbttttttt");
}

TEST_F(ConfigurationTest, ColoursChangeAtOnceWrapAndEscPutsEverySlotBack) {
  settings.colors[kScreenBackground] = 15;
  Keys().Add(keys::kRight);  // 15 -> 0
  for (int i = 0; i < 10; ++i) Keys().Add(keys::kUp);  // to MenuBar Text
  Keys().Add(keys::kUp);                               // round to Screen Background
  Keys().Add(keys::kDown);                             // back to MenuBar Text
  Keys().Add(keys::kLeft);                             // 0 -> 15
  Keys().Add(keys::kEsc);
  ColorsScreen();
  // Slot 0 is back at 15, the value set before the screen opened, and the last slot is back at 0
  // although Left had taken it to 15.
  EXPECT_EQ(settings.colors, (std::array<int16_t, 11>{15, 7, 4, 11, 7, 0, 4, 3, 14, 7, 0}));
  // Dump n shows the effect of the n keys before it. Dump 1 follows Right, dump 12 the eleventh
  // Up, which wraps to the first slot, and dump 13 the Down that wraps back.
  EXPECT_NE(Keys().screens.at(1).find("Set: Screen Background ─┘"), std::string::npos);
  EXPECT_NE(Keys().screens.at(12).find("Set: Screen Background ─┘"), std::string::npos);
  EXPECT_NE(Keys().screens.at(13).find("Set: MenuBar Text      ─┘"), std::string::npos);
  const std::string shown = Keys().screens.at(14);
  // The palette gives each colour 3 cells from column 24. Colour 15 starts at 24 + 15 * 3 = 69, so
  // the corner under its middle cell is at column 70, the 47th cell read.
  EXPECT_EQ(DumpCells(shown, 24, 20, 47), std::string() + "─────────────────────────────────────────────" + "─┘");
  EXPECT_EQ(ScreenText(1, 19, 80), std::string(80, ' '));
}

TEST_F(ConfigurationTest, EnterKeepsNewColoursAndTheMenuBarFollows) {
  for (int i = 0; i < 9; ++i) Keys().Add(keys::kUp);  // MenuBar Background
  Keys().Add(keys::kRight);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEnter);
  ColorsScreen();
  EXPECT_EQ(settings.colors[kMenuBarBackground], 9);
  // An attribute holds the background in its high four bits and the text colour in the low four:
  // background 9 with text 0 gives 144.
  EXPECT_EQ(BarAttr, 9 * 16 + 0);
  // The palette strip: colours 0 to 7 as backgrounds, 8 to 15 as blocks.
  const std::string first = Keys().screens.at(0);
  EXPECT_EQ(DumpCells(first, 24, 19, 27), std::string(24, ' ') + "███");
}

TEST_F(ConfigurationTest, DefaultsTakeTypedNamesInCapitalsAndKeepThemOnEscOrNothing) {
  currentDrive = "D";
  settings.targetDrive = "A";
  struct Case {
    std::string keys;
    std::string catalogFile;
  };
  // Typed text, Esc and an empty Enter. Esc in the prompt closes only the prompt, so the loop adds
  // another Esc to leave the screen itself.
  const Case cases[] = {{"Fdvlog2.cat\r", "DVLOG2.CAT"}, {"F\x1b", "DVLOG.CAT"}, {"F\r", "DVLOG.CAT"}};
  for (const Case& c : cases) {
    settings.catalogFile = "DVLOG.CAT";
    Keys().AddText(c.keys);
    Keys().Add(keys::kEsc);
    DefaultsScreen();
    EXPECT_EQ(settings.catalogFile, c.catalogFile) << c.keys;
  }
  // No key here touches the target drive: the screen itself replaces "A" with the current drive.
  EXPECT_EQ(settings.targetDrive, "D");
  const std::string prompt = Keys().ScreenShowing("Enter new default CATALOG file name: ");
  EXPECT_EQ(DumpCells(prompt, 3, 22, 37), "Enter new default CATALOG file name: ");
  EXPECT_EQ(DumpCells(prompt, 64, 23, 14), "<ESC> to abort");
}

TEST_F(ConfigurationTest, DefaultsTextsAreCutToTheirFields) {
  currentDrive = "C";
  // Each run is an item's key, its text and Enter. "longername" is cut to 5 characters and "xyz"
  // to 1, while the 17 characters of the path fit whole.
  Keys().AddText("Nlongername\r9xyz\r2c:\\tools\\arce.com\r");
  Keys().Add(keys::kEsc);
  DefaultsScreen();
  EXPECT_EQ(settings.autoDiskName, "LONGE");
  EXPECT_EQ(settings.targetDrive, "X");
  EXPECT_EQ(settings.arcPath, "C:\\TOOLS\\ARCE.COM");
  EXPECT_EQ(ScreenText(4, 19, 23), "   9. Target Drive  - X");
}

TEST_F(ConfigurationTest, DefaultsSwitchesInvertAndShow) {
  Keys().AddText("isatym");
  Keys().Add(keys::kEsc);
  DefaultsScreen();
  EXPECT_FALSE(settings.allowDuplicates);
  EXPECT_TRUE(settings.autoSort);
  EXPECT_TRUE(settings.archiveRead);
  EXPECT_FALSE(settings.titleScreen);
  EXPECT_FALSE(settings.printSummary);
  EXPECT_FALSE(settings.showFileTime);
  const std::string first = Keys().screens.at(0);
  EXPECT_EQ(DumpCells(first, 1, 2, 27), "catalog Filename: DVLOG.CAT");
  EXPECT_EQ(DumpCells(first, 1, 5, 21), "    Title screen: ON ");
  EXPECT_EQ(DumpCells(first, 38, 5, 32), "  Category          : NONE      ");
  EXPECT_EQ(DumpCells(first, 38, 6, 25), "  Method            : OFF");
  EXPECT_EQ(DumpCells(first, 4, 11, 32), "   1. Viewing Util  - DVLIST.EXE");
  EXPECT_EQ(DumpCells(first, 60, 20, 18), "Defaults/Utilities");
  // These rows are read after the screen has returned, so they check its last repaint, while the
  // dump above holds the state before any switch.
  EXPECT_EQ(ScreenText(1, 5, 24), "    Title screen: OFF   ");
  EXPECT_EQ(ScreenText(1, 8, 21), "         Summary: OFF");
  EXPECT_EQ(ScreenText(38, 7, 25), "  Allow Duplicates  : NO ");
  // The first paint is white on black; after a switch the texts take the screen colours.
  EXPECT_EQ(ScreenAttr(1, 2), ScreenAttr());
}

TEST_F(ConfigurationTest, MasksAreUpdatedClearedAndSwitched) {
  Keys().Add(keys::kEnd);  // the last include mask
  Keys().Add(LetterKey('u'));
  Keys().AddText("*.bak\r");  // stored upper-cased; the cursor goes on to the first exclude mask
  Keys().Add(LetterKey('U'));
  Keys().AddText(" x\r");  // a leading blank keeps the old mask
  Keys().Add(LetterKey('c'));  // clears exclude mask 2, moves on to 3
  Keys().AddText("EI");
  Keys().Add(keys::kEsc);
  MaskSettings();
  EXPECT_EQ(settings.includeMasks[8], "*.BAK");
  // The refused " x" leaves the twelve blanks that were there, whereas "c" stores an empty string.
  // The cursor moves on in both cases, which is why "c" meets mask 2.
  EXPECT_EQ(settings.excludeMasks[0], std::string(12, ' '));
  EXPECT_EQ(settings.excludeMasks[1], "");
  EXPECT_EQ(settings.includeMasks[1], "*.EXE");
  EXPECT_TRUE(settings.excludeOn);
  EXPECT_TRUE(settings.includeOn);
  EXPECT_EQ(ScreenText(47, 5, 29), "   »Exclude«     »Include«   ");
  EXPECT_EQ(ScreenText(62, 15, 12), "       *.BAK");
  // Mask n stands in row 6 + n, exclude masks at column 49 and include masks at column 62, so row
  // 9 is mask 3.
  EXPECT_EQ(ScreenAttr(49, 9), SelectAttr());  // the cursor on exclude mask 3
  std::string top = "┌";
  // The line character takes several bytes in UTF-8, so std::string(n, ch) cannot repeat it. The
  // border comes to 1 + 6 + 16 + 7 + 1 = 31 cells.
  for (int i = 0; i < 6; ++i) top += "─";
  top += "  Mask Settings ";
  for (int i = 0; i < 7; ++i) top += "─";
  EXPECT_EQ(ScreenText(46, 4, 31), top + "┐");
  EXPECT_EQ(ScreenText(47, 17, 29), "      »...«    selected      ");
}

TEST_F(ConfigurationTest, TheMaskCursorMovesSidewaysOnlyThroughTheArrowItems) {
  // Home, then Right through the arrow item (the keyboard's Right moves the menu's bar).
  Keys().Add(keys::kHome);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kRight);
  Keys().Add(keys::kEnter);  // chooses the right-arrow item
  Keys().Add(keys::kEsc);
  MaskSettings();
  EXPECT_EQ(ScreenAttr(62, 7), SelectAttr());
  EXPECT_EQ(ScreenAttr(49, 7), WindowAttr());

  // Clicks on the arrow items move the cursor: right, down a row, and left again.
  Keys().AddClick(21, 22);
  Keys().Add(keys::kDown);
  Keys().AddClick(18, 22);
  Keys().Add(keys::kEsc);
  MaskSettings();
  // Right goes to the include column, Down to row 8 and left back to the exclude column, which
  // ends on exclude mask 2.
  EXPECT_EQ(ScreenAttr(49, 8), SelectAttr());
  EXPECT_EQ(ScreenAttr(62, 8), WindowAttr());
}

TEST_F(ConfigurationTest, AScreenWithoutRoomToSaveWhatItCoversIsSkipped) {
  // The budget is set to the bytes of one saved area. The menu must still run and take P and Esc
  // after D has opened nothing.
  HeapSetBudget(SavedArea::HeapBytes(45, 2, 79, 20));
  Keys().AddText("DP");
  Keys().Add(keys::kEsc);
  ConfigurationMenu({});
  EXPECT_FALSE(Keys().Showed("Defaults/Utilities"));
  EXPECT_FALSE(Keys().Showed("Printer Defaults"));
  // The Print Settings box is drawn all the same, and stays.
  EXPECT_EQ(ScreenText(47, 4, 18), "  Order: F S D C  ");
  // The budget is global state, so it is put back before the next test. A failed EXPECT does not
  // leave the test, so this line is still reached.
  HeapSetBudget(kDefaultHeapBytes);
}

}  // namespace
