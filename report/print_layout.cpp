/*
 * Draws and runs a two-part editor for the report layout held in the global settings: a box of
 * nine rows at the right and a menu with prompts on rows 22 and 23. PrinterDefaults is the loop.
 * It lets the list cursor take movement keys, then applies the other keys to the selected entry,
 * so every change is in the settings at once and Esc undoes nothing. Entries count from 1 and the
 * cursor from 0. BuildPrintLayoutMenus must have filled the menu before the loop runs it.
 */
#include "report/print_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar printSettingsMenu;

constexpr KeyWord kClearKey = LetterKey('C');
constexpr KeyWord kUpdateKey = LetterKey('u');

// Screen columns, not offsets in the box. Rows of 29 characters from column 47 end at 75, just
// inside the sides at 46 and 76.
constexpr int kBoxLeft = 46;
constexpr int kBoxRight = 76;
constexpr int kLabelColumn = 47;
constexpr int kStartColumn = 62;
constexpr int kWidthColumn = 71;
constexpr int kOrderColumn = 56;
constexpr int kOrderRow = 4;
constexpr uint8_t kLightRed = 12;
constexpr int kLowestStart = 1;
constexpr int kHighestStart = 255;

// The field letters of the order line (C twice: Comments and Category).
constexpr char kFieldLetters[kReportFields + 1] = "FSDCVP#C";

constexpr int kEntries = 9;  // the eight fields and the lines per page
constexpr int kFirstRow = 8;
constexpr int kRowWidth = 29;

constexpr const char* kLabels[kEntries] = {" Filename", " Size",  " Date",     " Comments",  " Volume",
                                           " Path",     " Disk#", " Category", " Lines/Page"};

// Entry 1 is on row 8 and entry 9 on row 16.
int RowOf(int n) { return kFirstRow - 1 + n; }

void Write(int col, int row, const std::string& text, uint8_t attr) { TheScreen().WriteString(col, row, text, attr); }

// Entry n's row: its label, and when it is printed a "*" before it, its start column (the
// fields) and its width, each at its column of the box (a width of six characters runs onto
// the box's side).
std::string LayoutRowText(int n) {
  const PrintField& field = LayoutEntry(settings.printLayout, n);
  std::string label = kLabels[n - 1];
  if (!Printed(field)) return PadRight(label, kRowWidth);
  label[0] = '*';
  const std::string start = n <= kReportFields ? std::to_string(field.printColumn) : "";
  // The label fills 15 characters (62 - 47) and the start column 9 (71 - 62), so the width begins
  // after 24 and up to five characters of it fit the row's 29. Entry 9 has no start column, and
  // blanks keep its number in line.
  const std::string text = PadRight(label, kStartColumn - kLabelColumn) +
                           PadRight(start, kWidthColumn - kStartColumn) + std::to_string(field.printWidth);
  return static_cast<int>(text.size()) < kRowWidth ? PadRight(text, kRowWidth) : text;
}

// Asks a number of at most three characters at (column, row) after the prompt on row 22 or
// 23; false after Esc.
bool EditNumber(int promptCol, int row, const char* prompt, int fieldCol, int16_t current, int& value) {
  WriteHighlighted(promptCol, row, prompt);
  TheScreen().GotoXY(fieldCol, row);
  std::string text = std::to_string(current);
  EditLine(text, 3);
  // After Esc value is untouched, so the caller must look at the result before using it.
  if (LastEditKey == edit_keys::kEsc) return false;
  value = NumberOrZero(text);
  return true;
}

}  // namespace

void BuildPrintLayoutMenus() {
  BuildMenu(printSettingsMenu, {2, 22, 79, 23, {3, 16, 1, 1}, kLeftRightArrows},
            {
                {22, 3, 8, keys::kEnter, "Accept",
                 "Accept current print settings and return to previous menu. Same as <ENTER>."},
                {22, 11, 3, keys::kUp, "\x18", "Move the selector bar upward."},
                {22, 14, 3, keys::kDown, "\x19", "Move the selector bar downward."},
                {22, 17, 7, kClearKey, "Clear", "Clears the item highlighted by the bar."},
                {22, 24, 8, kUpdateKey, "Update", "Clear item and input new value."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu."},
            });
}

int NumberOrZero(const std::string& text) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= end) return 0;
  int value = 0;
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value never passes 327679 and cannot overflow, and every result
    // fits the int16_t fields. "32767" is kept, "32768" gives 0.
    if (value > 32767) return 0;
  }
  return negative ? -value : value;
}

std::string OrderLineText(const PrintLayout& layout) {
  std::array<int, kReportFields> order;
  for (int i = 0; i < kReportFields; ++i) order[static_cast<size_t>(i)] = i + 1;
  auto column = [&](int slot) { return LayoutEntry(layout, order[static_cast<size_t>(slot)]).printColumn; };
  // Unprinted fields are sorted too and skipped only afterwards, so they can affect how ties fall.
  // With F and S at column 20, D at 5 and the rest off at 30, D changes places with F, and the
  // line reads D S F.
  for (int i = 0; i < kReportFields - 1; ++i) {
    for (int j = i + 1; j < kReportFields; ++j) {
      if (column(i) > column(j)) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
  }
  std::string text;
  for (int n : order) {
    if (!Printed(LayoutEntry(layout, n))) continue;
    text += kFieldLetters[n - 1];
    text += ' ';
  }
  // The line is drawn over the old one. When S is cleared from "F S", the new text is F and two
  // blanks, and the second blank wipes out the old S.
  return text + " ";
}

bool FieldsOverlap(const PrintLayout& layout) {
  for (int i = 1; i <= kReportFields; ++i) {
    const PrintField& a = LayoutEntry(layout, i);
    if (!Printed(a)) continue;
    for (int j = 1; j <= kReportFields; ++j) {
      const PrintField& b = LayoutEntry(layout, j);
      if (i == j || !Printed(b)) continue;
      // Only b's start is tested, which is enough because each pair is met in both orders. A field
      // at column 1 with width 14 covers 1 to 14: another at 14 overlaps, one at 15 does not.
      if (a.printColumn <= b.printColumn && b.printColumn < a.printColumn + a.printWidth) return true;
    }
  }
  return false;
}

void DrawOrderLine() {
  // Background in the high four bits, letter colour in the low four: background 1 gives 1 * 16 +
  // 12 = 28.
  Write(kOrderColumn, kOrderRow, OrderLineText(settings.printLayout),
        static_cast<uint8_t>(settings.colors[kWindowBackground] * 16 + kLightRed));
}

void DrawPrintSettings() {
  const uint8_t attr = WindowAttr();
  DrawBox(kBoxLeft, 2, kBoxRight, 18, attr, FrameStyle::Single, " Print Settings ");
  Write(kLabelColumn, kOrderRow, "  Order:", attr);
  Write(kLabelColumn, 6, " Option     Start-Col  Width ", attr);
  DrawFrameDivider(kBoxLeft, kBoxRight, 7, attr, FrameStyle::Single);
  for (int n = 1; n <= kEntries; ++n) Write(kLabelColumn, RowOf(n), LayoutRowText(n), attr);
  DrawOrderLine();
}

void EditLayoutEntry(int n) {
  PrintField& field = LayoutEntry(settings.printLayout, n);
  ClearMenuRows();
  int value = 0;
  // Entry 9 goes straight to the size prompt. A start outside 1 to 255, such as 300 or the 0 that
  // unreadable text gives, becomes 1.
  if (n <= kReportFields && EditNumber(3, 22, "Enter new Start-Column: -> ", 30, field.printColumn, value)) {
    field.printColumn = static_cast<int16_t>(value < kLowestStart || value > kHighestStart ? kLowestStart : value);
  }
  // The size is asked even after an Esc at the start column.
  const bool sized = EditNumber(3, 23, "Enter new size: -> ", 23, field.printWidth, value);
  ClearMenuRows();
  // Both prompts share value, so after Esc here it may still hold the start column, which must not
  // be stored as the width.
  if (sized) field.printWidth = static_cast<int16_t>(value);
  ClearMenuRows();
  OverlapCheck();
}

bool OverlapCheck() {
  if (!FieldsOverlap(settings.printLayout)) return false;
  ClearMenuRows();
  WriteHighlighted(10, 22, "Error:  Two or more fields overlap in current settings");
  Keyboard& keyboard = TheKeyboard();
  keyboard.Beep();
  WriteHighlighted(30, 23, "Please REDO ...");
  // One key acknowledges the message. Keys still waiting after it are thrown away, so that none of
  // them reaches the menu as a command.
  keyboard.ReadKey();
  while (keyboard.KeyWaiting()) keyboard.ReadKey();
  return true;
}

void PrinterDefaults() {
  DrawPrintSettings();
  ListCursor cursor({.rows = kEntries}, kEntries);
  const ListPlace place{.left = kLabelColumn, .top = kFirstRow, .cellWidth = kRowWidth,
                        .blank = {std::string(kRowWidth, ' '), WindowAttr()}};
  // The text is made from the settings at each call, so a row drawn after an edit shows the new
  // numbers.
  ListDrawer drawer(cursor, place, [](long i, bool selected) {
    return ListCell{LayoutRowText(static_cast<int>(i + 1)), selected ? SelectAttr() : WindowAttr()};
  });
  ClearMenuRows();
  KeyWord key = 0;
  do {
    drawer.ShowSelection();
    // The blanks cover columns 55 to 70 and the title 64 to 79, so the title must be written
    // second.
    Write(55, 20, std::string(16, ' '), ScreenAttr());
    Write(64, 20, "Printer Defaults", ScreenAttr());
    key = printSettingsMenu.Run();
    // In a do loop, continue goes to the test at the bottom, not straight to the next round.
    if (cursor.MoveByKey(key, kRoundListKeys)) continue;
    const int current = static_cast<int>(cursor.Selection() + 1);
    PrintField& field = LayoutEntry(settings.printLayout, current);
    if (key == LetterKey('U')) {
      // Marked before the prompts, so the overlap check at the end of the edit counts this field.
      // The mark stays even when both prompts are left with Esc.
      field.printMark = '*';
      Write(kLabelColumn, RowOf(current), "*", SelectAttr());
      EditLayoutEntry(current);
      DrawOrderLine();
    } else if (key == kClearKey) {
      // The page length is not a column: it cannot be switched off.
      if (current <= kReportFields) {
        field.printMark = ' ';
        DrawOrderLine();
      }
    }
  } while (key != keys::kEnter && key != keys::kEsc);
}
