// Fuzz target: any bytes as a real name (a host or an archive stores whatever bytes it likes),
// the first byte choosing the field's width. The name's characters must each take one or two
// cells, none a control; the field must hold the name, or its start and the cut mark, in
// exactly its cells; the cells beside it stay as they were; and every wide character on the
// row keeps both its halves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/screen.h"
#include "platform/terminal/screen_text.h"
#include "platform/text/cp437.h"
#include "ui/name_field.h"

namespace {
constexpr int kCol = 25;
constexpr int kRow = 9;

bool Shown(char32_t cp) { return cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && !(cp >= 0xD800 && cp < 0xE000) && cp <= 0x10FFFF; }

void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int width = data[0] % 62;  // up to the row's end from kCol, and past it
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<ScreenChar> chars = ScreenChars(name);
  int cells = 0;
  std::string expected;
  for (const ScreenChar& ch : chars) {
    Check(ch.width == 1 || ch.width == 2);
    Check(Shown(ch.cp));
    for (char32_t mark : ch.marks) Check(mark == 0 || Shown(mark));
    cells += ch.width;
    const int cp437 = ch.marks[0] == 0 && ch.width == 1 ? UnicodeToCp437(ch.cp) : -1;
    AppendUtf8(expected, cp437 >= 0 ? Cp437ToUnicode(static_cast<uint8_t>(cp437)) : ch.cp);
    for (char32_t mark : ch.marks)
      if (mark != 0) AppendUtf8(expected, mark);
  }
  Check(cells == CellWidth(chars));
  Check(cells <= 2 * static_cast<int>(name.size()) + 2);

  Screen& screen = TheScreen();
  screen = Screen();
  screen.Fill(1, kRow, kScreenCols, kRow, '#', 0x07);
  WriteNameField(kCol, kRow, name, width, 0x1F);
  const int end = std::min(kCol + width, kScreenCols + 1);  // one past the field's last cell
  Check(screen.Get(kCol - 1, kRow) == (Cell{'#', 0x07}));
  for (int col = end; col <= kScreenCols; ++col) Check(screen.Get(col, kRow) == (Cell{'#', 0x07}));
  for (int col = 1; col <= kScreenCols; ++col) {
    const Cell cell = screen.Get(col, kRow);
    if (cell.part == CellPart::kWideLeft) Check(screen.Get(col + 1, kRow).part == CellPart::kWideRight);
    if (cell.part == CellPart::kWideRight) Check(screen.Get(col - 1, kRow).part == CellPart::kWideLeft);
    if (cell.cp != 0) Check(Shown(cell.cp));
  }
  if (width > 0 && kCol + width - 1 <= kScreenCols) {
    const std::string field = screen.Text(kCol, kRow, width);
    if (cells <= width) {
      Check(field == expected + std::string(static_cast<size_t>(width - cells), ' '));
    } else {
      // The start of the name, a blank where a wide character did not fit, and the mark.
      Check(screen.Get(kCol + width - 1, kRow).ch == kNameCutMark);
      std::string body = field.substr(0, field.size() - 2);
      const bool starts = expected.compare(0, body.size(), body) == 0;
      if (!starts) {
        Check(!body.empty() && body.back() == ' ');
        body.pop_back();
        Check(expected.compare(0, body.size(), body) == 0);
      }
      Check(body.size() < expected.size());
    }
  }
  return 0;
}
