/*
 * Runs a text entry that holds control until a closing key. Each pass of the loop cuts the
 * caller's text into two halves of 40, draws them, waits for a key, changes a half and joins the
 * halves back into the text; the cursor, kept as line and column, is then brought into range. The
 * halves live at file scope but are rebuilt from the text on each pass, so no edit sees the one
 * before. The caller must place the screen cursor first.
 */
#include "ui/line_editor.h"

#include <algorithm>

#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {
// The two display lines of the field, rebuilt from the text on every key.
std::string line1;
std::string line2;

// Characters from..to of s, counted from 1 and clipped to the string.
std::string Slice(const std::string& s, int from, int to) {
  // Clipping lets callers ask for 41 to 80 of a short text: to becomes less than from and the
  // result is empty.
  if (from < 1) from = 1;
  if (to > static_cast<int>(s.size())) to = static_cast<int>(s.size());
  if (to < from) return "";
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

void PadTo(std::string& s, int length) {
  if (static_cast<int>(s.size()) < length) s.resize(static_cast<size_t>(length), ' ');
}

void ShowField(int startCol, int startRow, int maxLen) {
  Screen& screen = TheScreen();
  if (maxLen > 40) {
    const uint8_t attr = WindowFieldAttr();
    screen.WriteString(startCol, startRow, line1 + " ", attr);
    screen.WriteString(startCol, startRow + 1, line2 + " ", attr);
  } else {
    const uint8_t attr = static_cast<uint8_t>(WriteAttr);
    std::string shown = line1;
    // After a deletion the old last character is still on the screen, and one blank behind the
    // text rubs it out. A full field has no cell for that blank.
    if (static_cast<int>(shown.size()) < maxLen) shown += ' ';
    screen.WriteString(startCol, startRow, shown, attr);
  }
}
}  // namespace

void ResetLineEditorRunState() {
  line1.clear();
  line2.clear();
}

void EditLine(std::string& text, int maxLen) {
  // Read once before the loop, because each pass moves the screen cursor to the editing position.
  const int startCol = TheScreen().Cursor().col;
  const int startRow = TheScreen().Cursor().row;
  const bool twoLines = maxLen > 40;
  int line = 0;
  int column = 0;
  uint8_t code = 0;

  while (true) {
    line1 = Slice(text, 1, 40);
    line2 = Slice(text, 41, 80);
    HideCursor();
    ShowField(startCol, startRow, maxLen);
    NormalCursor();
    TheScreen().GotoXY(startCol + column, startRow + line);

    KeyWord key = TheKeyboard().ReadKey();
    if (key == keys::kMouseLeft) key = keys::kEnter;
    if (key == keys::kMouseRight) key = keys::kEsc;
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);

    if (key == keys::kLeft) {
      --column;
    } else if (key == keys::kRight) {
      ++column;
    } else if (key == keys::kUp) {
      line = 0;
    } else if (key == keys::kDown) {
      // A one-line field has no second line; going there would pad the text with blanks.
      if (twoLines) line = 1;
    } else if (key == keys::kHome) {
      line = 0;
      column = 0;
    } else if (key == keys::kEnd) {
      const size_t last = text.find_last_not_of(' ');
      const int n = last == std::string::npos ? 0 : static_cast<int>(std::min<size_t>(last + 1, 80));
      if (n == 80) {
        line = 1;
        column = 39;
      } else if (!twoLines && n >= 40) {
        // A full one-line field: stay on its last cell rather than wrap to a line it lacks.
        line = 0;
        column = 39;
      } else {
        line = n / 40;
        column = n % 40;
      }
    } else if (key == keys::kDel) {
      if (line == 0) {
        line1 = Slice(text, 1, column) + Slice(text, column + 2, 40);
      } else {
        line2 = Slice(text, 41, 40 + column) + Slice(text, column + 42, 80);
      }
    } else if (key == keys::kBackspace) {
      if (line == 0 && column > 0) {
        --column;
        line1 = Slice(text, 1, column) + Slice(text, column + 2, 40);
      } else if (line == 1 && column == 0) {
        line = 0;
        column = 39;
        line1 = Slice(line1, 1, 39);
      } else if (line == 1 && column > 0) {
        --column;
        line2 = Slice(text, 41, 40 + column) + Slice(text, column + 42, 80);
      }
      if (line == 0 && column == 0 && text.size() < 2) {
        text.clear();
        line1.clear();
        line2.clear();
      }
    } else if (key == keys::kAltC) {
      TheScreen().GotoXY(startCol, startRow);
      line = 0;
      column = 0;
      text.clear();
      line1.clear();
      line2.clear();
      if (twoLines) {
        ClearArea(startCol, startRow, startCol + 40, startRow + 1, kWindowBackground);
      } else {
        TheScreen().WriteString(startCol, startRow, std::string(static_cast<size_t>(std::max(maxLen, 0)), ' '),
                                static_cast<uint8_t>(WriteAttr));
      }
    } else if (key == keys::kForeignChar) {
      // The field holds code page 437 alone: a character it lacks is refused aloud.
      TheKeyboard().Beep();
    } else if (key == keys::kPgUp) {
      code = edit_keys::kPgUp;
    } else if (key == keys::kPgDn) {
      code = edit_keys::kPgDn;
    } else if (ch == edit_keys::kEnter || ch == edit_keys::kEsc) {
      code = ch;
    } else if (ch >= 32) {
      const std::string typed(1, static_cast<char>(ch));
      if (line == 0) {
        line1 = Slice(text, 1, column) + typed + Slice(text, column + 1, 39);
        line2 = Slice(text, 40, static_cast<int>(text.size()));
      } else {
        line2 = Slice(text, 41, 40 + column) + typed + Slice(text, column + 41, 79);
      }
      ++column;
    }

    // Moving right past the end of the text fills it with blanks up to the cursor.
    if (line == 0) {
      PadTo(line1, column);
    } else {
      PadTo(line1, 40);
      PadTo(line2, column);
    }
    text = (line1 + line2).substr(0, std::min(kTextCapacity, (line1 + line2).size()));
    if (static_cast<int>(text.size()) > maxLen) text = PadRight(text, maxLen);

    // The order matters. The limit comes first, so a 12-cell field stops at column 11; in an
    // 80-cell field column 40 of the first line then becomes column 0 of the second, and -1 there
    // goes back to column 39.
    if (column >= maxLen) column = maxLen - 1;
    if (line == 0 && column == 40) {
      line = 1;
      column = 0;
    }
    if (line == 1 && column == -1) {
      line = 0;
      column = 39;
    }
    if (column < 0) column = 0;
    if (column > 39) column = 39;
    if (!twoLines) line = 0;

    if (code != 0) break;
  }

  // The text was changed in place by earlier keys, so a caller that wants the old value after Esc
  // must keep a copy.
  if (code == edit_keys::kEsc) text = std::string(1, static_cast<char>(edit_keys::kEsc));
  LastEditKey = code;
  HideCursor();
}
