// The print layout: the order line, the overlap test, and the "Printer Defaults" screen with its
// prompts, run with scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "report/print_layout.h"
#include "report_fixture.h"
#include "ui/palette.h"
#include "ui/ui_checks.h"

namespace {

// One entry of the layout to replace. Fields count from 1: Filename, Size, Date, Comments, Volume,
// Path, Disk#, Category. A mark of '*' prints the field and ' ' switches it off.
struct FieldSetting {
  int field;
  char mark;
  int column, width;
};

// Starts from the built-in layout of a fresh Settings, not from the global settings, so no case
// sees another's changes. A named field is replaced whole; the others keep their built-in values.
PrintLayout Changed(std::initializer_list<FieldSetting> changes) {
  PrintLayout layout = Settings().printLayout;
  for (const FieldSetting& c : changes)
    LayoutEntry(layout, c.field) = {c.mark, static_cast<int16_t>(c.column), static_cast<int16_t>(c.width)};
  return layout;
}

TEST(PrintLayoutOrder, LettersFollowTheStartColumns) {
  struct Case {
    const char* what;
    PrintLayout layout;
    std::string line;
  };
  // Each printed field gives its letter and a blank, and one more blank ends the line, so a layout
  // with nothing printed leaves " ". In the last case F, S and D start at 5, 5 and 3: F stays put
  // against S, then changes places with D, which leaves D S F where a stable sort would give D F
  // S.
  const Case cases[] = {
      {"built-in", Settings().printLayout, "F S D C  "},
      {"Path at column 80", Changed({{6, '*', 80, 15}}), "F S D C P  "},
      {"Volume first", Changed({{5, '*', 1, 4}}), "V F S D C  "},
      {"Category and Comments share C", Changed({{8, '*', 90, 10}}), "F S D C C  "},
      {"nothing printed", Changed({{1, ' ', 5, 14}, {2, ' ', 20, 9}, {3, ' ', 30, 9}, {4, ' ', 40, 40}}), " "},
      // The exchange sort swaps only for a greater column: two fields of one column can change
      // places when a smaller column is swapped past them.
      {"equal columns as the exchange sort leaves them",
       Changed({{1, '*', 5, 1}, {2, '*', 5, 1}, {3, '*', 3, 1}, {4, ' ', 90, 1}, {5, ' ', 90, 1}, {6, ' ', 90, 1},
                {7, ' ', 90, 1}, {8, ' ', 90, 1}}),
       "D S F  "},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderLineText(c.layout), c.line) << c.what;
}

TEST(PrintLayoutOverlap, AFieldStartingInsideAnotherOverlaps) {
  struct Case {
    const char* what;
    PrintLayout layout;
    bool overlap;
  };
  // A field covers its start column up to start + width - 1. Filename at 5 with width 15 ends at
  // 19 and only touches Size at 20; width 16 reaches 20 and overlaps. Either field may be the one
  // that starts inside the other: Path at 3 with width 5 covers 3 to 7, which takes in Filename's
  // 5.
  const Case cases[] = {
      {"built-in", Settings().printLayout, false},
      {"Volume over Filename", Changed({{5, '*', 5, 10}}), true},
      {"touching fields", Changed({{1, '*', 5, 15}}), false},
      {"one column more", Changed({{1, '*', 5, 16}}), true},
      {"Disk# inside Comments", Changed({{7, '*', 50, 5}}), true},
      {"Category inside Date", Changed({{8, '*', 31, 10}}), true},
      {"the same start column", Changed({{6, '*', 30, 15}}), true},
      {"an earlier field inside a later one", Changed({{6, '*', 3, 5}}), true},
      {"a field switched off never overlaps", Changed({{5, ' ', 5, 10}}), false},
      {"a width of 0 covers no column", Changed({{1, '*', 5, 0}, {5, '*', 6, 5}}), false},
      {"a width of 2 covers the next", Changed({{1, '*', 5, 2}, {5, '*', 6, 5}}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsOverlap(c.layout), c.overlap) << c.what;
}

TEST(PrintLayoutNumbers, TypedNumbersAndWhatIsNotOne) {
  // Blanks around a number are allowed, but any other stray character makes the whole text 0: "1a"
  // is not read as 1. Since 300 and -4 come through unchanged, limits are left to the caller.
  const std::pair<const char*, int> cases[] = {{"5", 5},   {"300", 300}, {" 12", 12}, {"12 ", 12}, {"-4", -4},
                                               {"", 0},    {"1a", 0},    {"a", 0},    {"-", 0},    {"1 2", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(NumberOrZero(text), value) << '"' << text << '"';
}

// Entry() reaches into the global settings, so it shows what the screen has stored. One test calls
// SetUp() again between its cases, so SetUp() has to start everything afresh.
class PrinterDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    BuildPrintLayoutMenus();
    keys_ = &UseRecordingKeys();
  }
  RecordingKeys& Keys() { return *keys_; }
  PrintField& Entry(int n) { return LayoutEntry(settings.printLayout, n); }
  RecordingKeys* keys_ = nullptr;
};

TEST_F(PrinterDefaultsTest, TheBoxShowsEveryEntryAndTheOrderLine) {
  DrawPrintSettings();
  EXPECT_EQ(ScreenText(46, 2, 31), "┌────── Print Settings ───────┐");
  EXPECT_EQ(ScreenText(47, 4, 18), "  Order: F S D C  ");
  EXPECT_EQ(ScreenText(47, 6, 29), " Option     Start-Col  Width ");
  EXPECT_EQ(ScreenText(46, 7, 31), "├─────────────────────────────┤");
  EXPECT_EQ(ScreenText(47, 8, 29), "*Filename      5        14   ");
  EXPECT_EQ(ScreenText(47, 11, 29), "*Comments      40       40   ");
  // A field that is switched off shows its name alone, without its stored numbers.
  EXPECT_EQ(ScreenText(47, 12, 29), " Volume                      ");
  EXPECT_EQ(ScreenText(47, 16, 29), "*Lines/Page             60   ");
  EXPECT_EQ(ScreenText(47, 17, 29), std::string(29, ' '));
  // An attribute holds the background in its high four bits and the foreground in the low four,
  // hence the 16. The letters start at column 56, after the nine characters of "  Order: " from
  // 47.
  EXPECT_EQ(ScreenAttr(56, 4), settings.colors[kWindowBackground] * 16 + 12);
  EXPECT_EQ(ScreenAttr(47, 8), WindowAttr());
}

TEST_F(PrinterDefaultsTest, VolumeOverFilenameGivesTheMessageAndTheBell) {
  // The bar starts on Filename, field 1, so four steps down reach Volume, field 5.
  for (int i = 0; i < 4; ++i) Keys().Add(keys::kDown);
  Keys().Add(LetterKey('u'));
  // The prompts open with the old value in them. Each Del takes one character away, so the start
  // column needs one and the two-digit size needs two.
  Keys().Add(keys::kDel);
  Keys().AddText("5\r");
  Keys().Add(keys::kDel);
  Keys().Add(keys::kDel);
  Keys().AddText("10\r");
  Keys().AddText("x");  // the key that ends the message
  Keys().Add(keys::kEnter);
  PrinterDefaults();
  // The message is gone from the live screen by the time the call returns, so it is looked up
  // among the recorded ones.
  const std::string message = Keys().ScreenShowing("Please REDO ...");
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(DumpCells(message, 10, 22, 54), "Error:  Two or more fields overlap in current settings");
  EXPECT_EQ(DumpCells(message, 30, 23, 15), "Please REDO ...");
  // The overlap is still there when Enter leaves the screen, yet there is one beep: the check
  // follows an edit and is not repeated on the way out.
  EXPECT_EQ(Keys().beeps, 1);
  // The layout stays as typed, for the user to redo; no other field is touched.
  EXPECT_EQ(Entry(5).printMark, '*');
  EXPECT_EQ(Entry(5).printColumn, 5);
  EXPECT_EQ(Entry(5).printWidth, 10);
  EXPECT_EQ(Entry(8).printColumn, 0);
  EXPECT_EQ(Entry(8).printWidth, 12);
  EXPECT_EQ(ScreenText(47, 12, 29), "*Volume        5        10   ");
  // Both fields start at 5, and the sort happens to leave Volume first; a lower field number does
  // not win a tie.
  EXPECT_EQ(ScreenText(56, 4, 11), "V F S D C  ");
}

TEST_F(PrinterDefaultsTest, PathAtColumn80ExtendsTheOrderLineWithoutAnOverlap) {
  for (int i = 0; i < 5; ++i) Keys().Add(keys::kDown);
  Keys().Add(LetterKey('U'));
  Keys().Add(keys::kDel);
  // Comments covers columns 40 to 79, so 80 is the first start column that stays clear of it.
  Keys().AddText("80\r");
  Keys().Add(keys::kDel);
  Keys().Add(keys::kDel);
  Keys().AddText("15\r");
  Keys().Add(keys::kEsc);
  PrinterDefaults();
  EXPECT_EQ(Keys().beeps, 0);
  EXPECT_FALSE(Keys().Showed("Please REDO"));
  EXPECT_EQ(ScreenText(56, 4, 11), "F S D C P  ");
  EXPECT_EQ(Entry(6).printColumn, 80);
  EXPECT_EQ(Entry(6).printWidth, 15);
}

TEST_F(PrinterDefaultsTest, LinesPerPageCannotBeClearedAndAsksOnlyItsSize) {
  Keys().Add(keys::kUp);  // from Filename round to Lines/Page
  Keys().Add(LetterKey('C'));
  Keys().Add(LetterKey('u'));
  // The two Dels and "55" go to the size prompt, the only one Lines/Page has. A start-column
  // prompt would take them instead and leave the size at 60.
  Keys().Add(keys::kDel);
  Keys().Add(keys::kDel);
  Keys().AddText("55\r");
  Keys().Add(keys::kEnter);
  PrinterDefaults();
  EXPECT_EQ(Entry(9).printMark, '*');
  EXPECT_EQ(Entry(9).printWidth, 55);
  const std::string prompt = Keys().ScreenShowing("Enter new size: -> ");
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(prompt.find("Start-Column"), std::string::npos);
  EXPECT_EQ(ScreenText(47, 16, 29), "*Lines/Page             55   ");
}

TEST_F(PrinterDefaultsTest, StartColumnsOutOfRangeBecomeOneAndEscKeepsAValue) {
  struct Case {
    const char* what;
    std::string startKeys;  // typed after Del at the start prompt ("\x1b" for Esc)
    int column;
  };
  // Start columns run from 1 to 255. "x" reads as 0 and so ends at 1 as well, while Esc brings
  // back the 5 that Del had already removed from the prompt.
  const Case cases[] = {
      {"300", "300\r", 1}, {"0", "0\r", 1}, {"not a number", "x\r", 1}, {"255", "255\r", 255}, {"Esc", "\x1b", 5},
  };
  for (const Case& c : cases) {
    SetUp();
    Keys().Add(LetterKey('u'));
    Keys().Add(keys::kDel);
    Keys().AddText(c.startKeys);
    // The size prompt comes even after an Esc at the start column.
    Keys().Add(keys::kDel);
    Keys().Add(keys::kDel);
    // Width 12 keeps Filename clear of Size at 20 in every case (columns 1 to 12, 5 to 16, or from
    // 255 on), so no overlap message takes the Enter meant to leave the screen.
    Keys().AddText("12\r");
    Keys().Add(keys::kEnter);
    PrinterDefaults();
    EXPECT_EQ(Entry(1).printColumn, c.column) << c.what;
    EXPECT_EQ(Entry(1).printWidth, 12) << c.what;
  }
}

TEST_F(PrinterDefaultsTest, ClearSwitchesAFieldOffAndTheBarWraps) {
  Keys().Add(keys::kDown);
  Keys().Add(LetterKey('c'));
  Keys().Add(keys::kUp);
  Keys().Add(keys::kUp);  // round to Lines/Page
  Keys().Add(keys::kEnter);
  PrinterDefaults();
  EXPECT_EQ(Entry(2).printMark, ' ');
  // The new text is two characters shorter than "F S D C  ", so blanks must cover the end of the
  // old one.
  EXPECT_EQ(ScreenText(56, 4, 9), "F D C    ");
  EXPECT_EQ(ScreenText(47, 9, 29), " Size                        ");
  // The bar is left on Lines/Page.
  EXPECT_EQ(ScreenAttr(50, 16), SelectAttr());
  EXPECT_EQ(ScreenAttr(50, 8), WindowAttr());
}

}  // namespace
