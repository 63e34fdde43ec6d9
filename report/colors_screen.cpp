/*
 * Edits the program's colours in place, changing one entry of settings.colors at a time and
 * redrawing the sample box on every pass so that a change shows at once. ColorsScreen drives the
 * loop: a ListCursor picks the slot, a ListDrawer shows its name, and DrawValueLine points at its
 * colour in the strip that DrawPaletteStrip painted beforehand. BuildColorsMenus has to fill
 * colorsMenu before the screen runs.
 */
#include <array>
#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "platform/text/text.h"
#include "report/colors_screen.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar colorsMenu;

constexpr int kSlots = 11;
constexpr int kColours = 16;
constexpr int kStripColumn = 24;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLine = 0xC4;
constexpr uint8_t kCorner = 0xD9;

// Indexed by the same slot number as settings.colors, so the two must keep the same order.
constexpr const char* kSlotNames[kSlots] = {
    "Screen Background", "Screen Text",     "Window Background",  "Window Text",
    "Select Background", "Select Text",     "Menu Background",    "Menu Text",
    "Menu Highlights",   "MenuBar Background", "MenuBar Text"};

// The remainder keeps the sign of value, so the second step is needed below zero: -1 gives -1,
// then 15; 16 gives 0.
int Wrapped(int value) { return ((value % kColours) + kColours) % kColours; }

// Colours 0 to 7 as backgrounds, 8 to 15 as blocks of their colour: colour k at columns
// 24 + 3k to 26 + 3k.
void DrawPaletteStrip() {
  Screen& screen = TheScreen();
  for (int k = 0; k < kColours; ++k) {
    const int col = kStripColumn + 3 * k;
    for (int i = 0; i < 3; ++i) {
      if (k < 8) screen.Put(col + i, 19, ' ', static_cast<uint8_t>(k * 16));
      else screen.Put(col + i, 19, kFullBlock, static_cast<uint8_t>(k));
    }
  }
}

// The line on row 20 right of the slot's name, whose corner points up at the swatch of its
// value.
void DrawValueLine(long slot) {
  Screen& screen = TheScreen();
  // Value 5 gives 15 line characters, one more and the corner at column 40, the middle of its
  // swatch at 39 to 41. A negative value is drawn as 0.
  std::string line(static_cast<size_t>(3 * std::max<int>(0, settings.colors[static_cast<size_t>(slot)])), static_cast<char>(kLine));
  line += static_cast<char>(kLine);
  line += static_cast<char>(kCorner);
  screen.Fill(kStripColumn, 20, kScreenCols, 20, ' ', TextAttr);
  screen.WriteString(kStripColumn, 20, line, kWhite);
}

}  // namespace

void BuildColorsMenus() {
  BuildMenu(colorsMenu, {2, 22, 79, 23, {11, 34, 1, 1}, kNoArrows},
            {
                {22, 3, 8, keys::kEnter, "Accept",
                 "Accept current color settings and return to previous menu. Same as <ENTER>."},
                {22, 11, 3, keys::kUp, "\x18", "Increment the item selected."},
                {22, 14, 3, keys::kDown, "\x19", "Decrement the item selected."},
                {22, 17, 3, keys::kLeft, "\x1b", "Move the color selector line to the left."},
                {22, 20, 3, keys::kRight, "\x1a", "Move the color selector line to the right."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure."},
            });
}

void ColorsScreen() {
  ClearScreen(kWhite);
  ClearMenuRows();
  DrawPaletteStrip();
  const std::array<int16_t, kSlots> kept = settings.colors;
  // The slots are a list shown one at a time, by name on row 20.
  ListCursor slots({}, kSlots);
  ListDrawer slotName(slots, {.left = 1, .top = 20, .cellWidth = 24, .blank = {}}, [](long slot, bool) {
    return ListCell{"Set: " + PadRight(kSlotNames[slot], 19), kWhite};
  });
  KeyWord key = 0;
  do {
    ColorSample(9, 7);
    slotName.ShowSelection();
    // Drawn after the name, whose 24-column cell from column 1 ends on the column where this line
    // starts.
    DrawValueLine(slots.Selection());
    WriteAttr = ScreenAttr();
    key = colorsMenu.Run();
    if (slots.MoveByKey(key, kIncrementKeys)) continue;
    int16_t& value = settings.colors[static_cast<size_t>(slots.Selection())];
    if (key == keys::kRight) value = static_cast<int16_t>(Wrapped(value + 1));
    if (key == keys::kLeft) value = static_cast<int16_t>(Wrapped(value + kColours - 1));
  } while (key != keys::kEnter && key != keys::kEsc);
  if (key == keys::kEsc) {
    settings.colors = kept;
    ColorSample(9, 7);
  }
  TheScreen().Fill(1, 19, kScreenCols, 20, ' ', TextAttr);
  // The menu bar slots may have changed here, so the bar's attribute is worked out again from the
  // settings.
  BarAttr = MenuBarAttr();
}
