/*
 * Checks the text-mode drawing and key helpers against a platform set up afresh for the test. A
 * test that draws or reads keys calls FreshPlatform first, runs the helper, then reads cells,
 * attributes, cursor or keys back. Drawing checks start from a screen with a known attribute, and
 * often a known character, so that a cell the helper left alone can be told from one it wrote.
 * Columns and rows count from 1, and a rectangle is given as left, top, right, bottom with both
 * ends included. The last test compares free heap before, during and after a saved area's life.
 */
#include <gtest/gtest.h>

#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/frame.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"
#include "ui/ui_checks.h"

namespace {

// The two are not mirror images: PadRight cuts to the width, so "ABC" at 2 gives "AB", while
// PadLeft leaves longer text whole. Zero and negative widths follow the same rule: an empty string
// from one, the input from the other.
TEST(PadTest, RightAndLeft) {
  struct Case {
    std::string in;
    int width;
    std::string right;
    std::string left;
  };
  const Case cases[] = {
      {"ABC", 5, "ABC  ", "  ABC"},
      {"ABC", 2, "AB", "ABC"},
      {"ABC", 3, "ABC", "ABC"},
      {"", 4, "    ", "    "},
      {"ABC", 0, "", "ABC"},
      {"ABC", -3, "", "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.in + "\" width " + std::to_string(c.width));
    EXPECT_EQ(PadRight(c.in, c.width), c.right);
    EXPECT_EQ(PadLeft(c.in, c.width), c.left);
  }
  // A width well past the input plus 80 still gives exactly that many characters.
  EXPECT_EQ(PadRight("AB", 200).size(), 200u);
}

TEST(UpperCaseTest, CutsToEightyAndUpCases) {
  std::string in;
  for (int i = 0; i < 90; ++i) in += static_cast<char>('a' + i % 26);
  const std::string out = UpperCase(in);
  ASSERT_EQ(out.size(), 80u);
  // The last letter kept is index 79, and 79 % 26 = 1 makes it a 'B'; the ten after it are
  // dropped.
  for (int i = 0; i < 80; ++i) EXPECT_EQ(out[i], 'A' + i % 26) << "at " << i;
  EXPECT_EQ(UpperCase("dir-1.txt"), "DIR-1.TXT");
}

TEST(UpperCaseTest, CodePageLetters) {
  struct Case {
    uint8_t in, out;
  };
  const Case cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'{', '{'},   {'`', '`'},   {'@', '@'},
      {0x87, 0x80},  // ç Ç
      {0x81, 0x9A},  // ü Ü
      {0x82, 0x90},  // é É
      {0x84, 0x8E},  // ä Ä
      {0x86, 0x8F},  // å Å
      {0x91, 0x92},  // æ Æ
      {0x94, 0x99},  // ö Ö
      {0xA4, 0xA5},  // ñ Ñ
      {0x83, 0x83},  // â has no capital of its own
      {0x98, 0x98},  // ÿ
      {0xA0, 0xA0},  // á
      {0x80, 0x80},  // capitals stay
      {0x9A, 0x9A},
  };
  for (const Case& c : cases) EXPECT_EQ(UpCaseChar(c.in), c.out) << "char 0x" << std::hex << int(c.in);
  EXPECT_EQ(UpperCase("\x87\x81\x83x"), "\x80\x9A\x83X");
}

TEST(WriteHighlightedTest, KeyCharactersStandOut) {
  FreshPlatform();
  const uint8_t high = SlotAttr(kMenuBackground, kMenuHighlights);  // 0x4E
  const uint8_t text = SlotAttr(kMenuBackground, kMenuText);        // 0x43
  // Attribute 0, which Clear leaves behind, is not in the legend, so a cell that was not written
  // shows as '?' and breaks the pattern.
  const std::map<uint8_t, char> legend{{high, 'H'}, {text, 't'}};
  struct Case {
    std::string s;
    std::string pattern;
  };
  // Capitals, digits, angle brackets, '*', '?' and the two arrow codes take the highlight;
  // lower-case letters, spaces and the other punctuation used here do not.
  const Case cases[] = {
      {"<ESC> to abort", "HHHHHttttttttt"},
      {"Error:  Two or more", "HtttttttHtttttttttt"},
      {"F1 *?\x1A\x1B 9", "HHtHHHHtH"},
      {"a-b, (c).", "ttttttttt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    TheScreen().Clear(0);
    WriteHighlighted(5, 22, c.s);
    EXPECT_EQ(CellChars(5, 22, static_cast<int>(c.s.size())), c.s);
    EXPECT_EQ(AttrPattern(5, 22, static_cast<int>(c.s.size()), legend), c.pattern);
    // WriteAttr stays at the attribute of the last character written: high for the string that
    // ends in 9, text for the other three.
    EXPECT_EQ(WriteAttr, c.pattern.back() == 'H' ? high : text);
  }
  // Nothing beyond the string is touched.
  EXPECT_EQ(ScreenAttr(14, 22), 0);
}

TEST(ClearAreaTest, BackgroundOfSlotForegroundKept) {
  FreshPlatform();
  TheScreen().Clear(0x07);
  for (int c = 1; c <= 80; ++c) TheScreen().Put(c, 10, 'x', 0x07);
  TextAttr = 0x1E;
  settings.colors[kWindowBackground] = 12;  // only the low three bits reach the background
  TheScreen().GotoXY(40, 12);
  ClearArea(5, 9, 20, 11, kWindowBackground);
  // Columns 4 and 21 lie just outside 5 to 20, so their x must survive on either side of 16
  // blanks.
  EXPECT_EQ(ScreenText(4, 10, 18), "x                x");
  // 12 & 7 = 4 gives the background, and the E is the foreground of TextAttr 0x1E.
  EXPECT_EQ(ScreenAttr(5, 9), 0x4E);
  EXPECT_EQ(ScreenAttr(20, 11), 0x4E);
  EXPECT_EQ(ScreenAttr(21, 10), 0x07);
  EXPECT_EQ(ScreenAttr(5, 12), 0x07);
  // The cursor was put at 40,12 beforehand, so finding it at 1,1 shows that ClearArea itself moves
  // it.
  EXPECT_EQ(TheScreen().Cursor().col, 1);
  EXPECT_EQ(TheScreen().Cursor().row, 1);
  ClearArea(1, 1, 80, 25, kScreenBackground);
  EXPECT_EQ(ScreenAttr(1, 1), 0x0E);
}

TEST(CursorTest, HideAndNormalShapes) {
  FreshPlatform();
  HideCursor();
  EXPECT_EQ(TheScreen().Cursor().startLine, 0x20);
  EXPECT_EQ(TheScreen().Cursor().endLine, 0);
  EXPECT_FALSE(TheScreen().Cursor().Visible());
  NormalCursor();
  EXPECT_EQ(TheScreen().Cursor().startLine, 6);
  EXPECT_EQ(TheScreen().Cursor().endLine, 7);
}

TEST(WaitKeyTest, DiscardsTypeAheadAndMapsButtons) {
  ScriptKeySource& keys = FreshPlatform();
  keys.AddText("ab", /*ahead=*/true);
  keys.AddClick(3, 3);
  keys.AddClick(3, 3, keys::kMouseRight);
  keys.Add(keys::kF1);
  TheKeyboard().StuffKey(0x2E63);
  // The text typed ahead and the stuffed key are gone by now; the left click comes back as Enter,
  // the right one as Esc, and F1 unchanged.
  EXPECT_EQ(WaitKey(), keys::kEnter);
  EXPECT_EQ(WaitKey(), keys::kEsc);
  EXPECT_EQ(WaitKey(), keys::kF1);
}

TEST(DiscardMouseEventsTest, KeepsOtherKeysInOrder) {
  FreshPlatform();
  for (KeyWord k : {KeyWord(0x3062), keys::kMouseRight, KeyWord(0x1E61), keys::kMouseLeft}) TheKeyboard().StuffKey(k);
  DiscardMouseEvents();
  // The key stuffed last is read first, so 0x1E61 comes before 0x3062; the mouse events between
  // and after them leave no gap.
  EXPECT_EQ(TheKeyboard().ReadKey(), 0x1E61);
  EXPECT_EQ(TheKeyboard().ReadKey(), 0x3062);
  EXPECT_FALSE(TheKeyboard().KeyWaiting());
}

TEST(FrameTest, StylesCornersAndSides) {
  struct Case {
    FrameStyle style;
    std::string top, side, bottom;
  };
  const Case cases[] = {
      {FrameStyle::Single, "┌──┐", "│", "└──┘"},
      {FrameStyle::Double, "╔══╗", "║", "╚══╝"},
      {FrameStyle::DoubleTop, "╒══╕", "│", "╘══╛"},
      {FrameStyle::MenuFrame, "╓──╖", "║", "╙──╜"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    FreshPlatform();
    TheScreen().Fill(1, 1, 80, 25, 'x', 0x07);
    DrawFrame(10, 5, 13, 8, 0x1F, c.style);
    EXPECT_EQ(ScreenText(10, 5, 4), c.top);
    // The x from the fill is still inside: DrawFrame writes the border and leaves the interior's
    // characters and attributes alone.
    EXPECT_EQ(ScreenText(10, 6, 4), c.side + "xx" + c.side);
    EXPECT_EQ(ScreenText(10, 8, 4), c.bottom);
    EXPECT_EQ(ScreenAttr(10, 5), 0x1F);
    EXPECT_EQ(ScreenAttr(13, 7), 0x1F);
    EXPECT_EQ(ScreenAttr(11, 6), 0x07);
  }
}

TEST(FrameTest, CentredTitleAndBox) {
  FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, 'x', 0x07);
  DrawFrame(1, 1, 12, 3, 0x1F, FrameStyle::Double, "Title", 0x1E);
  // Ten inner cells, five spare: two before the title, three after.
  EXPECT_EQ(ScreenText(1, 1, 12), "╔══Title═══╗");
  EXPECT_EQ(ScreenAttr(4, 1), 0x1E);
  EXPECT_EQ(ScreenAttr(3, 1), 0x1F);
  DrawFrame(1, 5, 6, 7, 0x1F, FrameStyle::Single, "Much too long");
  EXPECT_EQ(ScreenText(1, 5, 6), "┌Much┐");
  // With no title attribute given, the title takes the frame's own.
  EXPECT_EQ(ScreenAttr(2, 5), 0x1F);
  DrawBox(20, 10, 24, 13, 0x4B, FrameStyle::Double);
  // DrawBox, unlike DrawFrame, blanks the interior and gives it the box's attribute.
  EXPECT_EQ(ScreenText(20, 11, 5), "║   ║");
  EXPECT_EQ(ScreenText(20, 12, 5), "║   ║");
  EXPECT_EQ(ScreenAttr(22, 12), 0x4B);
  EXPECT_EQ(ScreenText(19, 11, 1), "x");
}

TEST(FrameTest, TitlesPlacedAfterTheCornerAndDividers) {
  const struct {
    const char* what;
    std::string title;
    int offset;
    std::string top;  // the top line of a frame from column 1 to 12
  } cases[] = {
      {"at the first cell", "AB", 0, "╔AB════════╗"},
      {"after three cells", "AB", 3, "╔═══AB═════╗"},
      {"cut to what is left of the line", "ABCDEFGH", 5, "╔═════ABCDE╗"},
      {"an offset past the line: no title", "AB", 10, "╔══════════╗"},
      {"centred", "AB", kCentredTitle, "╔════AB════╗"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPlatform();
    // The offset counts cells after the corner. With ten inner cells, offset 5 leaves room for
    // five letters, and offset 10 leaves none, so the border stays whole.
    DrawBox(1, 1, 12, 4, 0x1F, FrameStyle::Double, c.title, 0x1E, c.offset);
    EXPECT_EQ(ScreenText(1, 1, 12), c.top);
    EXPECT_EQ(ScreenText(1, 2, 12), "║          ║");
  }
  FreshPlatform();
  DrawBox(1, 1, 12, 4, 0x1F, FrameStyle::Double, "AB", 0x1E, 3);
  EXPECT_EQ(ScreenAttr(5, 1), 0x1E);
  EXPECT_EQ(ScreenAttr(4, 1), 0x1F);
  // The divider's line is single in both styles; what changes with the style is the junction at
  // either side.
  DrawFrameDivider(1, 12, 3, 0x1F, FrameStyle::Double);
  EXPECT_EQ(ScreenText(1, 3, 12), "╟──────────╢");
  DrawFrameDivider(1, 12, 3, 0x1F, FrameStyle::Single);
  EXPECT_EQ(ScreenText(1, 3, 12), "├──────────┤");
}

}  // namespace

#include "platform/run/heap.h"
#include "ui/saved_area.h"

namespace {

TEST(SavedAreaTest, ChargesTwoBytesACellWhileHeld) {
  FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, 'x', 0x07);
  const int64_t before = HeapFree();
  {
    SavedArea saved(10, 5, 19, 7);
    // Columns 10 to 19 by rows 5 to 7 are 30 cells, at two bytes each.
    EXPECT_EQ(before - HeapFree(), 60);
    TheScreen().Fill(1, 1, 80, 25, ' ', 0x1F);
    saved.Restore();
    EXPECT_EQ(HeapFree(), before);
    EXPECT_EQ(ScreenText(9, 6, 12), " xxxxxxxxxx ");
    EXPECT_EQ(ScreenAttr(19, 7), 0x07);
    // Restore has already given the memory back, so a second call must not credit the heap again,
    // and neither must the destructor at the end of the block.
    saved.Restore();
    EXPECT_EQ(HeapFree(), before);
  }
  EXPECT_EQ(HeapFree(), before);
  { SavedArea dropped(1, 1, 80, 25); EXPECT_EQ(before - HeapFree(), 4000); }
  // An area dropped without Restore gives back its 80 * 25 * 2 = 4000 bytes in the destructor.
  EXPECT_EQ(HeapFree(), before);
}

}  // namespace
