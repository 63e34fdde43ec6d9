/*
 * Drives EditLine with scripted keys and checks the edited text, the key code that ended the edit,
 * the cursor and the cells painted. EditLine starts at the screen cursor, so each test places that
 * after FreshPlatform and before the call. Most key behaviour sits in one table run by RunCase;
 * the later tests fill the screen with dots first, so that a dot still standing marks a cell the
 * editor did not touch. The last test swaps in a keyboard source of its own to count the bell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/line_editor.h"
#include "ui/screen_helpers.h"
#include "ui/ui_checks.h"

namespace {

constexpr int kStartCol = 10;
constexpr int kStartRow = 5;

// One key of a case: a key word, or a run of typed text.
struct Step {
  // Both constructors are implicit so that a step list can mix key words and string literals. A
  // step with empty text counts as a key.
  Step(KeyWord k) : key(k) {}
  Step(const char* t) : text(t) {}
  KeyWord key = 0;
  std::string text;
};

// One edit: the starting text, the keys, and the state expected afterwards. The code is 13 for
// Enter, 27 for Esc, 1 for PgUp and 2 for PgDn. The last step has to be a key that ends the edit,
// or the script runs dry and the read throws.
struct EditCase {
  std::string name;
  std::string text;
  int maxLen;
  std::vector<Step> steps;  // the last one ends the edit
  std::string expected;
  uint8_t code;
  // Cursor offset from the start when the final key was read (column, line).
  int cursorCol;
  int cursorLine;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// 39 a's, X at 40, 39 b's, Z at 80.
std::string FullText() { return Repeat('a', 39) + "X" + Repeat('b', 39) + "Z"; }

// Besides the expected values of the case, each edit must leave the cursor hidden and the script
// used up, so a key that ended the edit too early is noticed.
void RunCase(const EditCase& c) {
  SCOPED_TRACE(c.name);
  ScriptKeySource& keys = FreshPlatform();
  for (const Step& s : c.steps) {
    if (s.text.empty()) {
      keys.Add(s.key);
    } else {
      keys.AddText(s.text);
    }
  }
  TheScreen().GotoXY(kStartCol, kStartRow);
  std::string text = c.text;
  EditLine(text, c.maxLen);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(LastEditKey, c.code);
  EXPECT_EQ(TheScreen().Cursor().col, kStartCol + c.cursorCol);
  EXPECT_EQ(TheScreen().Cursor().row, kStartRow + c.cursorLine);
  EXPECT_FALSE(TheScreen().Cursor().Visible());
  EXPECT_EQ(keys.Remaining(), 0u);
}

// The rules behind the one-line cases: typing inserts, and what goes beyond maxLen falls off the
// end. With maxLen 8, typing abcdefghij fills the field at h and holds the cursor at column 7, so
// i pushes h out and j pushes i out, leaving abcdefgj. The cursor may also go past the text: in
// ab, End and Right reach column 3, and an x typed there gives ab, a blank and x. Esc replaces the
// text with the single character 27, so the edit is lost, while PgUp keeps it.
TEST(EditLineTest, Keys) {
  const EditCase cases[] = {
      {"typing inserts at the first character", "hello", 12, {"x", keys::kEnter}, "xhello", 13, 1, 0},
      {"End goes after the last character", "hello", 12, {keys::kEnd, keys::kEnter}, "hello", 13, 5, 0},
      {"End skips trailing blanks", "hi   ", 12, {keys::kEnd, "!", keys::kEnter}, "hi!   ", 13, 3, 0},
      {"End of an empty text", "", 12, {keys::kEnd, keys::kEnter}, "", 13, 0, 0},
      {"Home then typing", "hello", 12, {keys::kEnd, keys::kHome, "x", keys::kEnter}, "xhello", 13, 1, 0},
      {"Left and Right", "hello", 12, {keys::kRight, keys::kRight, keys::kLeft, "-", keys::kEnter},
       "h-ello", 13, 2, 0},
      {"Left at the start stays", "ab", 12, {keys::kLeft, "x", keys::kEnter}, "xab", 13, 1, 0},
      {"Ins does nothing", "ab", 12, {keys::kIns, "x", keys::kEnter}, "xab", 13, 1, 0},
      {"Up and Down stay on a one-line field", "ab", 12, {keys::kDown, "x", keys::kUp, keys::kEnter},
       "xab", 13, 1, 0},
      {"Del removes the character under the cursor", "hello", 12, {keys::kRight, keys::kDel, keys::kEnter},
       "hllo", 13, 1, 0},
      {"Backspace removes the character left of the cursor", "abc", 12,
       {keys::kEnd, keys::kBackspace, keys::kEnter}, "ab", 13, 2, 0},
      {"Backspace at the start of a one-character text empties it", "a", 12, {keys::kBackspace, keys::kEnter},
       "", 13, 0, 0},
      {"Backspace to the start of a one-character text empties it", "a", 12,
       {keys::kEnd, keys::kBackspace, keys::kEnter}, "", 13, 0, 0},
      {"Backspace at the start of a longer text keeps it", "ab", 12, {keys::kBackspace, keys::kEnter}, "ab", 13,
       0, 0},
      {"maxLen 8: a ninth character drops the last", "abcdefgh", 8, {keys::kEnd, "i", keys::kEnter}, "abcdefgi",
       13, 7, 0},
      {"maxLen 8: the cursor never passes column 7", "", 8, {"abcdefghij", keys::kRight, keys::kEnter},
       "abcdefgj", 13, 7, 0},
      {"a longer text is cut to maxLen", "abcdefghij", 5, {keys::kRight, keys::kEnter}, "abcde", 13, 1, 0},
      {"End on a full one-line field stays on its last cell", Repeat('a', 40), 40, {keys::kEnd, keys::kEnter},
       Repeat('a', 40), 13, 39, 0},
      {"moving right past the end fills blanks up to the cursor", "ab", 12,
       {keys::kEnd, keys::kRight, "x", keys::kEnter}, "ab x", 13, 4, 0},
      {"Alt-C clears the text", "hello", 12, {keys::kEnd, keys::kAltC, "x", keys::kEnter}, "x", 13, 1, 0},
      {"PgUp ends with code 1 and keeps the edit", "hello", 12, {"x", keys::kPgUp}, "xhello", 1, 1, 0},
      {"PgDn ends with code 2", "hello", 12, {keys::kPgDn}, "hello", 2, 0, 0},
      {"keypad Enter ends with code 13", "hello", 12, {keys::kKeypadEnter}, "hello", 13, 0, 0},
      {"left button is Enter", "hello", 12, {keys::kMouseLeft}, "hello", 13, 0, 0},
      {"Esc gives one character 27", "hello", 12, {"x", keys::kEsc}, "\x1B", 27, 1, 0},
      {"right button is Esc", "hello", 12, {keys::kMouseRight}, "\x1B", 27, 0, 0},
      {"both buttons and control keys are ignored", "ab", 12,
       {keys::kMouseBoth, keys::kTab, KeyWord(0x1E01), keys::kEnter}, "ab", 13, 0, 0},

      // Two-line fields.
      {"the 40th character flows to line 2", Repeat('a', 39), 80, {keys::kEnd, "b", keys::kEnter},
       Repeat('a', 39) + "b", 13, 0, 1},
      {"Left at line 2 column 0 returns to column 39", Repeat('a', 39), 80,
       {keys::kEnd, "b", keys::kLeft, keys::kEnter}, Repeat('a', 39) + "b", 13, 39, 0},
      {"insertion into a full text pushes the 40th character to line 2 and loses the 80th", FullText(), 80,
       {"#", keys::kEnter}, "#" + Repeat('a', 39) + "X" + Repeat('b', 39), 13, 1, 0},
      {"insertion on line 2 of a full text loses the 80th", FullText(), 80,
       {keys::kDown, "#", keys::kEnter}, Repeat('a', 39) + "X#" + Repeat('b', 39), 13, 1, 1},
      {"End of a full text is line 2 column 39", FullText(), 80, {keys::kEnd, keys::kEnter}, FullText(), 13, 39,
       1},
      {"End after 45 characters", Repeat('a', 45), 80, {keys::kEnd, keys::kEnter}, Repeat('a', 45), 13, 5, 1},
      {"Down on a short text pads line 1", "ab", 80, {keys::kDown, "x", keys::kEnter},
       "ab" + Repeat(' ', 38) + "x", 13, 1, 1},
      {"Backspace at line 2 column 0 joins the lines", Repeat('a', 40) + "bcdef", 80,
       {keys::kDown, keys::kBackspace, keys::kEnter}, Repeat('a', 39) + "bcdef", 13, 39, 0},
      {"Backspace on line 2", Repeat('a', 40) + "bcdef", 80,
       {keys::kDown, keys::kRight, keys::kRight, keys::kBackspace, keys::kEnter}, Repeat('a', 40) + "bdef", 13,
       1, 1},
      {"Del on line 2", Repeat('a', 40) + "bcdef", 80, {keys::kDown, keys::kDel, keys::kEnter},
       Repeat('a', 40) + "cdef", 13, 0, 1},
      {"Del on line 1 pulls line 2 up", Repeat('a', 39) + "Xbc", 80,
       {keys::kHome, keys::kDel, keys::kEnter}, Repeat('a', 38) + "Xbc", 13, 0, 0},
      {"a 90-character comment field holds 80", Repeat('a', 80), 90, {"b", keys::kEnter}, "b" + Repeat('a', 79),
       13, 1, 0},
  };
  // RunCase starts each case on a fresh platform, so keys left over from one case cannot reach the
  // next.
  for (const EditCase& c : cases) RunCase(c);
}

TEST(EditLineTest, OneLineFieldShownInWriteAttr) {
  ScriptKeySource& keys = FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  WriteAttr = 0x1E;
  // The local variable keys does not hide the namespace here, because a name in front of :: is
  // looked up among namespaces and types only.
  keys.Add(keys::kEnd);
  keys.Add(keys::kBackspace);
  keys.Add(keys::kEnter);
  TheScreen().GotoXY(kStartCol, kStartRow);
  std::string text = "hello";
  EditLine(text, 12);
  EXPECT_EQ(text, "hell");
  // The shortened text with one blank over the old last letter; the blank after "hello" stays.
  EXPECT_EQ(ScreenText(kStartCol - 1, kStartRow, 8), ".hell  .");
  // Six cells are painted, not the twelve that maxLen allows: the five of the old text and one
  // blank after it.
  EXPECT_EQ(AttrPattern(kStartCol - 1, kStartRow, 8, {{0x1E, 'w'}, {0x07, '.'}}), ".wwwwww.");
  EXPECT_EQ(WriteAttr, 0x1E);
}

// The text fills all four cells, so the blank that otherwise follows it would land outside the
// field; the dot in column 5 must stay.
TEST(EditLineTest, FullOneLineFieldHasNoTrailingBlank) {
  ScriptKeySource& keys = FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  WriteAttr = 0x70;
  keys.Add(keys::kEnter);
  TheScreen().GotoXY(1, 1);
  std::string text = "abcd";
  EditLine(text, 4);
  EXPECT_EQ(ScreenText(1, 1, 5), "abcd.");
}

// The field ignores WriteAttr, takes its colours from the window settings, and leaves WriteAttr as
// it was.
TEST(EditLineTest, TwoLineFieldShownInWindowColoursWithIntensityInverted) {
  ScriptKeySource& keys = FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  WriteAttr = 0x1E;
  keys.Add(keys::kEnter);
  TheScreen().GotoXY(34, 11);
  std::string text = Repeat('a', 40) + "bc";
  EditLine(text, 90);
  const uint8_t field = 0x43;  // red background, light cyan with its intensity bit turned off
  // Columns 34 to 73 hold the 40 letters, column 74 the closing blank, and column 75 is outside
  // the field.
  EXPECT_EQ(ScreenText(34, 11, 42), Repeat('a', 40) + " .");
  EXPECT_EQ(ScreenText(34, 12, 4), "bc .");
  EXPECT_EQ(AttrPattern(34, 11, 42, {{field, 'f'}, {0x07, '.'}}), Repeat('f', 41) + ".");
  // Row 12 is painted only as far as its text and one blank, so column 37 keeps the colour of the
  // background fill.
  EXPECT_EQ(AttrPattern(34, 12, 4, {{field, 'f'}, {0x07, '.'}}), "fff.");
  EXPECT_EQ(WriteAttr, 0x1E);
}

TEST(EditLineTest, AltCBlanksTheField) {
  // One line: maxLen blanks in WriteAttr.
  ScriptKeySource& keys = FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  WriteAttr = 0x1E;
  keys.Add(keys::kAltC);
  keys.Add(keys::kEnter);
  TheScreen().GotoXY(kStartCol, kStartRow);
  std::string text = "hello";
  EditLine(text, 8);
  EXPECT_EQ(text, "");
  // Alt-C blanks all eight cells of the field, not just the five that held text; the dot in the
  // ninth is untouched.
  EXPECT_EQ(ScreenText(kStartCol, kStartRow, 9), "        .");
  EXPECT_EQ(ScreenAttr(kStartCol + 7, kStartRow), 0x1E);

  // Two lines: the field's two rows in Window Background.
  ScriptKeySource& keys2 = FreshPlatform();
  TheScreen().Fill(1, 1, 80, 25, '.', 0x07);
  // The second FreshPlatform call has replaced the source behind keys, so from here on only keys2
  // may be used.
  keys2.Add(keys::kAltC);
  keys2.Add(keys::kEnter);
  TheScreen().GotoXY(34, 11);
  text = Repeat('a', 40) + Repeat('b', 40);
  EditLine(text, 90);
  EXPECT_EQ(text, "");
  // Each row is 41 cells wide, columns 34 to 74: 40 for text and one for the closing blank. The
  // dots in columns 33 and 75 mark its edges.
  EXPECT_EQ(ScreenText(33, 11, 43), "." + Repeat(' ', 41) + ".");
  EXPECT_EQ(ScreenText(33, 12, 43), "." + Repeat(' ', 41) + ".");
  // The mask keeps the background half of the attribute, 0x40 for red, since the text colour of a
  // blank cell does not show.
  EXPECT_EQ(ScreenAttr(74, 12) & 0xF0, 0x40);
  EXPECT_EQ(ScreenText(34, 13, 1), ".");
}

}  // namespace

TEST(EditLineTest, ACharacterTheCodePageLacksIsRefusedWithTheBell) {
  // Pasted from a terminal of today: "Café 日本 x" arrives as CP437 letters and two characters
  // the code page lacks, each refused aloud and nothing of it lost in silence.
  FreshPlatform();
  // Overrides the bell so that the test can count how often the editor rings it.
  class CountingKeys : public ScriptKeySource {
   public:
    void Beep() override { ++beeps; }
    int beeps = 0;
  };
  auto source = std::make_unique<CountingKeys>();
  // The reference is taken before the move, while source still points to the object. Keys() still
  // refers to the script from FreshPlatform, so this test adds its keys through the reference.
  CountingKeys& keys = *source;
  TheKeyboard().SetSource(std::move(source));
  keys.AddText("Caf\x82 ");
  keys.Add(keys::kForeignChar);
  keys.Add(keys::kForeignChar);
  keys.AddText(" x");
  keys.Add(keys::kEnter);
  TheScreen().GotoXY(kStartCol, kStartRow);
  std::string text;
  EditLine(text, 80);
  // The two blanks are the ones typed before and after the refused characters, which themselves
  // leave no gap or substitute.
  EXPECT_EQ(text, "Caf\x82  x");
  // One bell for each refused character, and none for the letters, the blanks or 0x82, which is in
  // the code page.
  EXPECT_EQ(keys.beeps, 2);
  EXPECT_EQ(LastEditKey, edit_keys::kEnter);
}
