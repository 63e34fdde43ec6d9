// The 80x25 cell array every screen writes to.
#include "platform/terminal/screen.h"

#include "platform/text/cp437.h"

namespace {
// At does no range check of its own, so every use of it in this file needs this test to have
// passed first; columns 0 and 81 both fail it.
bool Inside(int col, int row) { return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows; }

Cell Blank(uint8_t attr) { return Cell{' ', attr}; }

void AppendCellText(std::string& out, const Cell& cell) {
  if (cell.part == CellPart::kWideRight) return;  // its character stands in the left half
  if (cell.cp == 0) {
    AppendUtf8(out, Cp437ToUnicode(cell.ch));
    return;
  }
  AppendUtf8(out, cell.cp);
  for (char32_t mark : cell.marks)
    if (mark != 0) AppendUtf8(out, mark);
}
}  // namespace

Screen::Screen() { Clear(7); }

Cell Screen::Get(int col, int row) const {
  // Outside the screen the result is a default blank in attribute 7, so SaveRect and Text still
  // get one cell per position.
  if (!Inside(col, row)) return Cell{};
  return cells_[row - 1][col - 1];
}

void Screen::Put(int col, int row, uint8_t ch, uint8_t attr) {
  if (!Inside(col, row)) return;
  // Must come before the assignment: Unpair reads the old cell's part to find which neighbour to
  // blank.
  Unpair(col, row);
  At(col, row) = Cell{ch, attr};
}

void Screen::PutChar(int col, int row, const ScreenChar& ch, uint8_t attr) {
  if (!Inside(col, row)) return;
  const bool bare = ch.marks[0] == 0;
  // -1 sends marked and wide characters on to the code point path, since a CP437 cell has no room
  // for marks or a second half.
  const int cp437 = bare && ch.width == 1 ? UnicodeToCp437(ch.cp) : -1;
  if (cp437 >= 0) {
    Put(col, row, static_cast<uint8_t>(cp437), attr);
    return;
  }
  const bool wide = ch.width == 2;
  if (wide && !Inside(col + 1, row)) {
    Put(col, row, ' ', attr);
    return;
  }
  Unpair(col, row);
  At(col, row) = Cell{'?', attr, wide ? CellPart::kWideLeft : CellPart::kWhole, ch.cp, ch.marks};
  if (!wide) return;
  // The new right half can break a second pair. With wide characters at 10-11 and 12-13, a wide
  // one put at 11 blanks 10 through the first Unpair and 13 through this one.
  Unpair(col + 1, row);
  At(col + 1, row) = Cell{' ', attr, CellPart::kWideRight};
}

// Changes only the neighbour, which keeps its own attribute; the caller overwrites the cell
// itself.
void Screen::Unpair(int col, int row) {
  const CellPart part = At(col, row).part;
  if (part == CellPart::kWideLeft && Inside(col + 1, row)) At(col + 1, row) = Blank(At(col + 1, row).attr);
  if (part == CellPart::kWideRight && Inside(col - 1, row)) At(col - 1, row) = Blank(At(col - 1, row).attr);
}

void Screen::MendPairs(int row, int from, int to) {
  for (int col = from < 1 ? 1 : from; col <= to && col <= kScreenCols; ++col) {
    Cell& cell = At(col, row);
    if (cell.part == CellPart::kWideLeft &&
        (!Inside(col + 1, row) || At(col + 1, row).part != CellPart::kWideRight))
      cell = Blank(cell.attr);
    else if (cell.part == CellPart::kWideRight &&
             (!Inside(col - 1, row) || At(col - 1, row).part != CellPart::kWideLeft))
      cell = Blank(cell.attr);
  }
}

void Screen::WriteString(int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) Put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void Screen::SetAttr(int col, int row, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    // The character is untouched, so no pair breaks and Unpair is not needed.
    if (Inside(col + i, row)) At(col + i, row).attr = attr;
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

// Cells are copied whole, not through Put, so code points, marks and halves survive. Mending
// reaches one column past each side: restoring 10..20 over a wide character at 9-10 can leave its
// left half alone at 9.
void Screen::RestoreRect(int left, int top, int right, int bottom, const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int row = top; row <= bottom; ++row) {
    // The index advances over clipped cells too, keeping it in step with SaveRect's row-by-row
    // order; a short vector ends the copying early.
    for (int col = left; col <= right && i < saved.size(); ++col, ++i)
      if (Inside(col, row)) At(col, row) = saved[i];
    // A wide character cut by the rectangle's edge comes back only where its other half is
    // still beside it.
    if (row >= 1 && row <= kScreenRows) MendPairs(row, left - 1, right + 1);
  }
}

// Stored unclamped; PlaceCursor limits the position when it draws.
void Screen::GotoXY(int col, int row) {
  cursor_.col = col;
  cursor_.row = row;
}

void Screen::SetCursorShape(uint8_t startLine, uint8_t endLine) {
  cursor_.startLine = startLine;
  cursor_.endLine = endLine;
}

// Counts cells, not characters: a range starting on a right half omits that character.
std::string Screen::Text(int col, int row, int count) const {
  std::string out;
  for (int c = col; c < col + count; ++c) AppendCellText(out, Get(c, row));
  return out;
}

std::string Screen::RowText(int row) const { return Text(1, row, kScreenCols); }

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
