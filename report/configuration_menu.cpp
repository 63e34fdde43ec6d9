/*
 * Runs the menu from which the other configuration screens open, and returns to it after each of
 * them until Esc. ConfigurationMenu repaints its own title and colour sample on each pass, then
 * hands the key to a screen or to one of the two definitions file callbacks. The screens work on
 * the shared settings, so nothing is passed back. BuildConfigurationMenus must have run first, as
 * it fills this menu and those of the colour, defaults and mask screens.
 */
#include "report/configuration_menu.h"

#include <string>

#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "report/colors_screen.h"
#include "report/defaults_screen.h"
#include "report/mask_settings.h"
#include "report/print_layout.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/saved_area.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar configurationMenu;

constexpr KeyWord kColorsKey = LetterKey('C');
constexpr KeyWord kDefFileKey = LetterKey('D');
constexpr KeyWord kMaskSetKey = LetterKey('M');
constexpr KeyWord kPrintingKey = LetterKey('P');
constexpr KeyWord kReadDefaultsKey = LetterKey('R');
constexpr KeyWord kWriteDefaultsKey = LetterKey('W');
constexpr uint8_t kWhite = 15;

// Runs screen over a saved rectangle and puts the rectangle back; skipped without a word when
// the heap has no room to save it.
template <typename Screen>
void OverSavedArea(int left, int top, int right, int bottom, Screen screen) {
  // The test is made before SavedArea is constructed, and free space exactly equal to the need
  // also counts as too little.
  if (HeapFree() <= SavedArea::HeapBytes(left, top, right, bottom)) return;
  SavedArea saved(left, top, right, bottom);
  screen();
  saved.Restore();
}

}  // namespace

// Covers 28 columns by 12 rows; from (9, 7) that is columns 9 to 36 and rows 7 to 18, which leaves
// rows 19 and 20 to the palette strip and its value line.
void ColorSample(int c, int r) {
  Screen& screen = TheScreen();
  DrawBox(c, r, c + 27, r + 11, ScreenAttr(), FrameStyle::Single, " Screen Colors ");
  DrawBox(c + 3, r + 2, c + 24, r + 8, WindowAttr(), FrameStyle::Single);
  screen.WriteString(c + 4, r + 4, "    Window Items    ", WindowAttr());
  screen.WriteString(c + 4, r + 6, "   Selected Items   ", SelectAttr());
  screen.WriteString(c + 1, r + 10, "        Menu Items        ", MenuTextAttr());
  screen.WriteString(c + 9, r + 10, "M", MenuHighlightAttr());
  screen.WriteString(c + 14, r + 10, "I", MenuHighlightAttr());
  // The selected item covers its highlighted letter, as a menu's bar does.
  screen.WriteString(c + 13, r + 10, " Items ", MenuBarAttr());
}

void BuildConfigurationMenus() {
  BuildMenu(configurationMenu, {},
            {
                {22, 2, 8, kColorsKey, "Colors", "Set screen, window and selector bar colors."},
                {22, 10, 10, kDefFileKey, "Def&file", "Change default paths, filenames and switches."},
                {22, 20, 10, kMaskSetKey, "Mask-set",
                 "Review and/or change the filemasks Dorvane uses when MASK is set to ON."},
                {22, 30, 16, kPrintingKey, "set-Printing", "Set format for hardcopy output."},
                {23, 2, 15, kReadDefaultsKey, "Read-defaults", "Read in default settings from disk file."},
                {23, 17, 16, kWriteDefaultsKey, "Write-defaults", "Save the current default settings to disk."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Main Menu."},
            });
  BuildColorsMenus();
  BuildDefaultsMenus();
  BuildMaskMenus();
}

void ConfigurationMenu(const DefinitionsFileActions& definitions) {
  ClearScreen(kWhite);
  ClearMenuRows();
  KeyWord key = 0;
  do {
    WriteAttr = kWhite;
    // Painted again on each pass because ColorsScreen runs without a saved area: it clears the
    // screen, wipes row 20 and may change the colours used here.
    TheScreen().WriteString(1, 12, "Colors:", kWhite);
    ColorSample(9, 7);
    TheScreen().WriteString(55, 20, std::string(18, ' '), ScreenAttr());
    TheScreen().WriteString(62, 20, "Configuration Menu", ScreenAttr());
    key = configurationMenu.Run();
    switch (key) {
      case kColorsKey:
        ColorsScreen();
        break;
      case kDefFileKey:
        OverSavedArea(1, 1, 80, 23, DefaultsScreen);
        break;
      case kMaskSetKey:
        OverSavedArea(45, 3, 79, 18, MaskSettings);
        break;
      case kPrintingKey:
        // The box is drawn whether or not the screen could run, and stays when it could not.
        if (HeapFree() <= SavedArea::HeapBytes(45, 2, 79, 20)) {
          DrawPrintSettings();
        } else {
          // OverSavedArea does not fit here, since it would skip the drawing as well when memory
          // is short.
          SavedArea saved(45, 2, 79, 20);
          PrinterDefaults();
          DrawPrintSettings();
          saved.Restore();
        }
        break;
      case kReadDefaultsKey:
        // A callback left null makes its key do nothing.
        if (definitions.read) definitions.read(settings.defFile);
        break;
      case kWriteDefaultsKey:
        // The result can be dropped because a failed write has already been reported by the
        // callback.
        if (definitions.write) definitions.write(settings.defFile);
        break;
      default:
        break;
    }
  } while (key != keys::kEsc);
}
