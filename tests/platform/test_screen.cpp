// The cell array with characters CP437 lacks: how a name of today is laid out in cells, wide
// characters as two cells that stay together, saved areas and the dump.
#include <gtest/gtest.h>

#include <functional>

#include "platform/terminal/screen.h"
#include "platform/terminal/screen_text.h"
#include "platform/text/cp437.h"
#include "support/harness.h"

namespace {

// The laid-out characters as UTF-8 (marks after their character) and their widths as digits.
std::string LaidOut(const std::vector<ScreenChar>& chars, std::string& widths) {
  std::string text;
  widths.clear();
  for (const ScreenChar& ch : chars) {
    AppendUtf8(text, ch.cp);
    // Unused mark slots hold 0 and are skipped, so a letter with one mark adds just that mark to
    // the text.
    for (char32_t mark : ch.marks)
      if (mark != 0) AppendUtf8(text, mark);
    widths += static_cast<char>('0' + ch.width);
  }
  return text;
}

TEST(ScreenChars, NamesOfTodayInCells) {
  const struct {
    const char* what;
    // Literals are split where a hex digit follows an escape: "\x8D" "b" written as one would be
    // read as a single, overlong escape.
    std::string utf8;
    std::string text;
    // One digit per laid-out character, not per byte: the cut sequence E2 82 before A gives "11",
    // one replacement and the A, while the five bytes C0 AF ED A0 80 give "11111".
    std::string widths;
  } cases[] = {
      {"accented letters", "r\xC3\xA9sum\xC3\xA9", "r\xC3\xA9sum\xC3\xA9", "111111"},
      {"stored decomposed, shown composed", "re\xCC\x81sume\xCC\x81", "r\xC3\xA9sum\xC3\xA9", "111111"},
      {"Japanese: two cells each", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt", "221111"},
      {"emoji", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "21"},
      {"a mark with no composed form stays over its letter", "q\xCC\x81x", "q\xCC\x81x", "11"},
      {"a mark with nothing before it", "\xCC\x81x", "\xE2\x97\x8C\xCC\x81x", "11"},
      {"joiners and direction marks take no cell", "a\xE2\x80\x8D" "b\xE2\x80\xAE" "c", "abc", "111"},
      {"a variation selector asks for no other width", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4", "1"},
      {"control characters never reach the terminal", "a\tb\x1B[1m\x7F\xC2\x9B",
       "a\xEF\xBF\xBD" "b\xEF\xBF\xBD[1m\xEF\xBF\xBD\xEF\xBF\xBD", "111111111"},
      {"a line separator", "a\xE2\x80\xA8" "b", "a\xEF\xBF\xBD" "b", "111"},
      {"an unassigned code point", "\xCD\xB8", "\xEF\xBF\xBD", "1"},
      {"bytes that are no UTF-8", "bad\xFF\xFE.txt", "bad\xEF\xBF\xBD\xEF\xBF\xBD.txt", "111111111"},
      {"a cut sequence is one replacement", "\xE2\x82" "A", "\xEF\xBF\xBD" "A", "11"},
      {"a sequence cut by the end", "ok\xF0\x9F\x98", "ok\xEF\xBF\xBD", "111"},
      {"overlong forms and surrogates byte by byte", "\xC0\xAF\xED\xA0\x80",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "11111"},
      {"nothing", "", "", ""},
  };
  for (const auto& c : cases) {
    std::string widths;
    const std::vector<ScreenChar> chars = ScreenChars(c.utf8);
    EXPECT_EQ(LaidOut(chars, widths), c.text) << c.what;
    EXPECT_EQ(widths, c.widths) << c.what;
  }
  // Two wide characters and four narrow ones: 2 + 2 + 4 = 8 cells, though the string holds ten
  // bytes.
  EXPECT_EQ(CellWidth(ScreenChars("\xE6\x97\xA5\xE6\x9C\xAC.txt")), 8);
}

// q has no composed form with an acute accent, so the marks stay marks. Four go in, U+0301 to
// U+0304; the first three are kept in order and the last is dropped without starting a character
// of its own.
TEST(ScreenChars, MarksBeyondWhatACellKeepsAreLeftOut) {
  const std::vector<ScreenChar> chars = ScreenChars("q\xCC\x81\xCC\x82\xCC\x83\xCC\x84");
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].marks, (std::array<char32_t, kCellMarks>{0x301, 0x302, 0x303}));
}

class ScreenTest : public ::testing::Test {
 protected:
  // TheScreen() is shared by the whole process, so it is reset on both sides of each test.
  void SetUp() override { FreshPlatform(); }
  void TearDown() override { FreshPlatform(); }
  static constexpr ScreenChar kWide{0x65E5, {}, 2};   // 日
  static constexpr ScreenChar kNarrow{0x0151};        // ő, which CP437 lacks
  // One letter a cell: L and R the halves of a wide character, u a narrow code point, . CP437.
  static std::string Parts(const Screen& screen, int col, int row, int count) {
    std::string out;
    for (int c = col; c < col + count; ++c) {
      const Cell cell = screen.Get(c, row);
      // The halves are tested first, since a wide character's cell would otherwise count as a
      // plain code point. A cp of 0 means that the cell holds a CP437 byte.
      out += cell.part == CellPart::kWideLeft ? 'L' : cell.part == CellPart::kWideRight ? 'R' : cell.cp ? 'u' : '.';
    }
    return out;
  }
};

TEST_F(ScreenTest, ACharacterCp437HasStaysACp437Cell) {
  TheScreen().PutChar(1, 1, ScreenChar{0x00E9}, 0x1F);  // é
  TheScreen().PutChar(2, 1, ScreenChar{'A'}, 0x1F);
  // U+00E9 is byte 0x82 in CP437, so the cell equals one built from the byte alone, with no code
  // point stored.
  EXPECT_EQ(TheScreen().Get(1, 1), (Cell{0x82, 0x1F}));
  EXPECT_EQ(TheScreen().Get(2, 1), (Cell{'A', 0x1F}));
  // PutChar does not compose: e with U+0301 stays a letter and a mark, which a CP437 byte cannot
  // hold, although both e and é exist there. Composing is done earlier, by ScreenChars.
  TheScreen().PutChar(3, 1, ScreenChar{'e', {0x301}}, 0x1F);
  EXPECT_EQ(TheScreen().Get(3, 1).cp, U'e') << "with a mark over it, it is a code point";
}

TEST_F(ScreenTest, WideCharactersTakeTwoCellsThatStayTogether) {
  Screen& screen = TheScreen();
  const struct {
    const char* what;
    // Deferred as a function so that it runs after the loop has reset the screen and placed the
    // two wide characters.
    std::function<void()> write;
    // For example, a wide character put at 4 takes cells 4 and 5, which orphans the left half at 3
    // and the right half at 6; both become blanks, giving "...LR...".
    std::string parts;  // cells 1 to 8 of row 1 after a wide character at 3 and one at 5
    std::string text;
  } cases[] = {
      {"as written", [] {}, "..LRLR..", "  \xE6\x97\xA5\xE6\x97\xA5  "},
      {"a write over the left half", [&] { screen.Put(3, 1, 'x', 7); }, "....LR..", "  x \xE6\x97\xA5  "},
      {"a write over the right half", [&] { screen.Put(4, 1, 'x', 7); }, "....LR..", "   x\xE6\x97\xA5  "},
      {"a narrow code point over the right half", [&] { screen.PutChar(4, 1, kNarrow, 7); }, "...uLR..",
       "   \xC5\x91\xE6\x97\xA5  "},
      {"a wide character over the halves of two", [&] { screen.PutChar(4, 1, kWide, 7); }, "...LR...",
       "   \xE6\x97\xA5   "},
      {"a fill over one half", [&] { screen.Fill(6, 1, 8, 1, ' ', 7); }, "..LR....", "  \xE6\x97\xA5    "},
  };
  for (const auto& c : cases) {
    // screen is a reference to the shared screen, so this assignment clears the very object the
    // lambdas write to.
    screen = Screen();
    screen.PutChar(3, 1, kWide, 0x1F);
    screen.PutChar(5, 1, kWide, 0x1F);
    c.write();
    EXPECT_EQ(Parts(screen, 1, 1, 8), c.parts) << c.what;
    // Text gives a wide character once for its two cells, so eight cells may yield fewer
    // characters: the first row has six.
    EXPECT_EQ(screen.Text(1, 1, 8), c.text) << c.what;
  }
}

// The right half would need column 81. The character is neither split nor wrapped to the next row;
// a space takes its cell and keeps the colour.
TEST_F(ScreenTest, AWideCharacterInTheLastColumnIsABlank) {
  TheScreen().PutChar(80, 2, kWide, 0x1F);
  EXPECT_EQ(TheScreen().Get(80, 2), (Cell{' ', 0x1F}));
}

TEST_F(ScreenTest, SavedAreasKeepCodePointsAndMendTheHalvesTheirEdgesCut) {
  Screen& screen = TheScreen();
  screen.PutChar(2, 3, kWide, 0x1F);  // cells 2-3, the left edge of the area cuts it
  screen.PutChar(5, 3, kNarrow, 0x1F);
  screen.PutChar(7, 3, kWide, 0x1F);  // cells 7-8, inside
  screen.PutChar(9, 3, kWide, 0x1F);  // cells 9-10, the right edge cuts it
  // Corners are inclusive: columns 3 to 9 of row 3, seven cells. The first is the right half of
  // the character at 2, the last the left half of the one at 9.
  const std::vector<Cell> saved = screen.SaveRect(3, 3, 9, 3);
  // A copy, because the restores and the fill below change the live screen.
  const Screen before = screen;

  EXPECT_EQ(Parts(before, 1, 3, 11), ".LR.u.LRLR.");
  screen.RestoreRect(3, 3, 9, 3, saved);
  EXPECT_EQ(Parts(screen, 1, 3, 11), ".LR.u.LRLR.") << "halves whose partner is still there come back";
  EXPECT_EQ(screen.Text(1, 3, 11), before.Text(1, 3, 11));

  // Filling 3 to 9 overwrites one half of each cut character, so their other halves at 2 and 10
  // turn blank as well.
  screen.Fill(3, 3, 9, 3, '#', 0x4E);  // a box over the area breaks the two cut characters
  screen.RestoreRect(3, 3, 9, 3, saved);
  // The saved halves for 3 and 9 now find no partner and come back as blanks; the character at 7
  // and 8 was saved whole and returns whole.
  EXPECT_EQ(Parts(screen, 1, 3, 11), "....u.LR...");
  EXPECT_EQ(screen.Text(1, 3, 11), "    \xC5\x91 \xE6\x97\xA5   ");
}

TEST_F(ScreenTest, TheDumpWritesEachCharacterOnceAsUtf8) {
  Screen& screen = TheScreen();
  // WriteString takes CP437 bytes: C9 and CD are the double-line corner and bar, which the dump
  // turns into three UTF-8 bytes each.
  screen.WriteString(1, 1, "\xC9\xCD", 0x1F);
  screen.PutChar(3, 1, kWide, 0x1F);
  screen.PutChar(5, 1, ScreenChar{'q', {0x301}}, 0x1F);
  const std::string dump = screen.DumpUtf8();
  // The row is 80 cells: 2 for the line characters, 2 for the wide one, 1 for q with its mark, and
  // 75 blanks that are written out, not trimmed. The right half adds nothing of its own.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "\xE2\x95\x94\xE2\x95\x90\xE6\x97\xA5q\xCC\x81" + std::string(75, ' '));
  EXPECT_EQ(screen.RowText(1), dump.substr(0, dump.find('\n')));
}

}  // namespace
