#pragma once
// The 80x25 text screen: the video memory every screen writes to. Each cell is a code page 437
// character byte and an attribute byte (background * 16 + foreground, bit 7 blink).
// Positions are column and row from 1. Writes outside the screen are clipped, never fatal.
//
// Real names need characters CP437 lacks: such a cell holds a code point (with the combining
// marks drawn over it), and a wide character takes two cells, the second a continuation. The
// two halves of a wide character stay together: a write over either half blanks the other.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

// Combining marks one cell keeps over its character; further marks are not shown.
constexpr int kCellMarks = 3;

// Which part of a character a cell shows.
enum class CellPart : uint8_t { kWhole, kWideLeft, kWideRight };

// A character as the screen lays it out: a code point, the marks over it, 1 or 2 cells wide.
struct ScreenChar {
  char32_t cp = ' ';
  std::array<char32_t, kCellMarks> marks{};  // 0 where there is none
  int width = 1;
  bool operator==(const ScreenChar&) const = default;
};

struct Cell {
  // The CP437 character; in a cell that holds a code point, the CP437 stand-in '?' (a blank in
  // the right half of a wide character), so a reader of bytes sees the cell is not empty.
  uint8_t ch = ' ';
  uint8_t attr = 7;
  CellPart part = CellPart::kWhole;
  // 0 in a CP437 cell; otherwise the code point shown, and its marks.
  char32_t cp = 0;
  std::array<char32_t, kCellMarks> marks{};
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
  // Any character: one CP437 has (without marks) goes in as its CP437 byte, so CP437 text
  // stays CP437 cells; a wide one takes (col, row) and the cell after it, or is a blank where
  // that cell is off the screen.
  void PutChar(int col, int row, const ScreenChar& ch, uint8_t attr);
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

  // Text of count cells of a row from col as UTF-8: a wide character once, with its marks.
  std::string Text(int col, int row, int count) const;
  // Text of one row (1..25) as UTF-8, 80 cells; the whole screen as 25 such lines.
  std::string RowText(int row) const;
  std::string DumpUtf8() const;
  // Attribute grid of one row, for tests.
  std::vector<uint8_t> RowAttrs(int row) const;

 private:
  Cell& At(int col, int row) { return cells_[row - 1][col - 1]; }
  // Blanks the other half of a wide character that a write at (col, row) breaks.
  void Unpair(int col, int row);
  // Blanks halves of wide characters left without their other half on a row, cols from..to.
  void MendPairs(int row, int from, int to);

  Cell cells_[kScreenRows][kScreenCols];
  CursorState cursor_;
};

// The one screen of the program.
Screen& TheScreen();
