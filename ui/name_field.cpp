#include "ui/name_field.h"

#include "platform/terminal/screen.h"
#include "platform/terminal/screen_text.h"

void WriteNameField(int col, int row, std::string_view name, int width, uint8_t attr) {
  if (width <= 0) return;
  const std::vector<ScreenChar> chars = ScreenChars(name);
  const bool cut = CellWidth(chars) > width;
  const int room = cut ? width - 1 : width;  // the mark takes the last cell
  Screen& screen = TheScreen();
  int used = 0;
  for (const ScreenChar& ch : chars) {
    if (used + ch.width > room) break;
    screen.PutChar(col + used, row, ch, attr);
    used += ch.width;
  }
  // A wide character that does not fit leaves a blank before the mark.
  for (; used < room; ++used) screen.Put(col + used, row, ' ', attr);
  if (cut) screen.Put(col + room, row, kNameCutMark, attr);
}
