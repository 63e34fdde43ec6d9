// The 80x25 cell array every screen writes to.
#include "platform/terminal/screen.h"

#include "platform/text/cp437.h"

namespace {
bool Inside(int col, int row) { return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows; }
}  // namespace

Screen::Screen() { Clear(7); }

Cell Screen::Get(int col, int row) const {
  if (!Inside(col, row)) return Cell{};
  return cells_[row - 1][col - 1];
}

void Screen::Put(int col, int row, uint8_t ch, uint8_t attr) {
  if (!Inside(col, row)) return;
  cells_[row - 1][col - 1] = Cell{ch, attr};
}

void Screen::WriteString(int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) Put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void Screen::SetAttr(int col, int row, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    if (Inside(col + i, row)) cells_[row - 1][col + i - 1].attr = attr;
  }
}

void Screen::Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) Put(col, row, ch, attr);
}

void Screen::Clear(uint8_t attr) { Fill(1, 1, kScreenCols, kScreenRows, ' ', attr); }

std::vector<Cell> Screen::SaveRect(int left, int top, int right, int bottom) const {
  std::vector<Cell> saved;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) saved.push_back(Get(col, row));
  return saved;
}

void Screen::RestoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right && i < saved.size(); ++col, ++i) Put(col, row, saved[i].ch, saved[i].attr);
}

void Screen::GotoXY(int col, int row) {
  cursor_.col = col;
  cursor_.row = row;
}

void Screen::SetCursorShape(uint8_t startLine, uint8_t endLine) {
  cursor_.startLine = startLine;
  cursor_.endLine = endLine;
}

std::string Screen::RowText(int row) const {
  std::string out;
  for (int col = 1; col <= kScreenCols; ++col) AppendUtf8(out, Cp437ToUnicode(Get(col, row).ch));
  return out;
}

std::string Screen::DumpUtf8() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowText(row);
    out += '\n';
  }
  return out;
}

std::vector<uint8_t> Screen::RowAttrs(int row) const {
  std::vector<uint8_t> attrs;
  for (int col = 1; col <= kScreenCols; ++col) attrs.push_back(Get(col, row).attr);
  return attrs;
}

Screen& TheScreen() {
  static Screen screen;
  return screen;
}
