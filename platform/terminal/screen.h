#pragma once
// The 80x25 text screen: the video memory every screen writes to. Each cell is a code page 437
// character byte and an attribute byte (background * 16 + foreground, bit 7 blink).
// Positions are column and row from 1. Writes outside the screen are clipped, never fatal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Cursor shape as the BIOS knows it: start and end scan line; bit 5 of the start line hides it.
struct CursorState {
  int col = 1;
  int row = 1;
  uint8_t startLine = 6;
  uint8_t endLine = 7;
  bool Visible() const { return (startLine & 0x20) == 0; }
};

class Screen {
 public:
  Screen();
  Cell Get(int col, int row) const;
  void Put(int col, int row, uint8_t ch, uint8_t attr);
  // Direct screen write: the string's characters from (col, row) in attr; the cursor is not moved.
  void WriteString(int col, int row, std::string_view text, uint8_t attr);
  // Changes the attribute of count cells from (col, row), keeping the characters.
  void SetAttr(int col, int row, int count, uint8_t attr);
  // Blanks the rectangle (inclusive corners) in attr.
  void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr);
  void Clear(uint8_t attr);

  // Rectangles saved and restored by the menus and boxes (callers charge the heap: 2 bytes a cell).
  std::vector<Cell> SaveRect(int left, int top, int right, int bottom) const;
  void RestoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& saved);

  CursorState& Cursor() { return cursor_; }
  const CursorState& Cursor() const { return cursor_; }
  void GotoXY(int col, int row);
  void SetCursorShape(uint8_t startLine, uint8_t endLine);

  // Text of one row (1..25) as UTF-8, 80 characters; the whole screen as 25 such lines.
  std::string RowText(int row) const;
  std::string DumpUtf8() const;
  // Attribute grid of one row, for tests.
  std::vector<uint8_t> RowAttrs(int row) const;

 private:
  Cell cells_[kScreenRows][kScreenCols];
  CursorState cursor_;
};

// The one screen of the program.
Screen& TheScreen();
