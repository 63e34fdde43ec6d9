#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "platform/text/text.h"
#include "report/mask_settings.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar maskMenu;

constexpr KeyWord kExcludeKey = LetterKey('E');
constexpr KeyWord kIncludeKey = LetterKey('I');
constexpr KeyWord kClearKey = LetterKey('C');
constexpr KeyWord kUpdateKey = LetterKey('u');

// The masks as one list in two columns of nine: the exclude masks down the left column
// (entries 0 to 8), the include masks down the right one (9 to 17).
constexpr int kMasks = 9;
constexpr size_t kMaskLength = kNameCapacity;
constexpr ListShape kMaskShape{.rows = kMasks, .columns = 2, .order = ListOrder::kDownColumns};

// Up and Down go round the list, from the last exclude mask on to the first include mask and
// from the last include mask back to the first exclude mask; Left and Right stop at the edge.
constexpr ListKey kMaskKeys[] = {
    {keys::kUp, ListMove::kPrevious, true}, {keys::kDown, ListMove::kNext, true},
    {keys::kLeft, ListMove::kColumnLeft},   {keys::kRight, ListMove::kColumnRight},
    {keys::kHome, ListMove::kFirst},        {keys::kEnd, ListMove::kLast},
};

std::string& MaskAt(long index) {
  return index < kMasks ? settings.excludeMasks[static_cast<size_t>(index)]
                        : settings.includeMasks[static_cast<size_t>(index - kMasks)];
}

void DrawMaskBox() {
  const uint8_t attr = WindowAttr();
  Screen& screen = TheScreen();
  DrawBox(46, 4, 76, 18, attr, FrameStyle::Single, "  Mask Settings ");
  screen.WriteString(47, 5, "    Exclude       Include    ", attr);
  for (int row = 7; row <= 15; ++row) screen.Put(61, row, 0xB3, attr);
  DrawFrameDivider(46, 76, 16, attr, FrameStyle::Single);
  screen.WriteString(47, 17, "      \xaf...\xae    selected      ", attr);
}

// The marks around a heading say its list is in force.
void DrawMarksAndTitle() {
  const uint8_t attr = WindowAttr();
  Screen& screen = TheScreen();
  screen.WriteString(64, 5, settings.includeOn ? "\xaf" : " ", attr);
  screen.WriteString(72, 5, settings.includeOn ? "\xae" : " ", attr);
  screen.WriteString(50, 5, settings.excludeOn ? "\xaf" : " ", attr);
  screen.WriteString(58, 5, settings.excludeOn ? "\xae" : " ", attr);
  screen.WriteString(60, 20, std::string(15, ' '), ScreenAttr());
  screen.WriteString(67, 20, "Mask Settings", ScreenAttr());
}

// A new mask typed on the menu rows; Esc, or a text that is empty or begins with a blank or a
// control character, keeps the old one.
void UpdateMask(long index) {
  ClearMenuRows();
  WriteHighlighted(3, 23, "input new mask spec -> ");
  TheScreen().GotoXY(25, 23);
  std::string text;
  EditLine(text, static_cast<int>(kMaskLength));
  if (LastEditKey == edit_keys::kEsc || text.empty() || static_cast<uint8_t>(text[0]) < '!') return;
  MaskAt(index) = Cut(UpperCase(text), kMaskLength);
}

}  // namespace

void BuildMaskMenus() {
  BuildMenu(maskMenu, {2, 22, 79, 23, {3, 13, 2, 2}, kLeftRightArrows},
            {
                {22, 3, 8, keys::kEnter, "Accept",
                 "Accept current mask settings and return to previous menu. Same as <ENTER>."},
                {22, 11, 3, keys::kUp, "\x18", "Use Up arrow key to move bar cursor in window upward."},
                {22, 14, 3, keys::kDown, "\x19", "Use Down arrow key to move bar cursor in window downward."},
                {22, 17, 3, keys::kLeft, "\x1b", "Use Left arrow key to move bar cursor in window sideways."},
                {22, 20, 3, keys::kRight, "\x1a", "Use Right arrow key to move bar cursor in window sideways."},
                {22, 23, 9, kExcludeKey, "Exclude",
                 "Toggle Exclude list ON/OFF. \"EXCLUDES\" files matching these filemasks."},
                {22, 32, 9, kIncludeKey, "Include",
                 "Toggle Include list ON/OFF. \"INCLUDES\" files matching these filemasks"},
                {22, 41, 7, kClearKey, "Clear", "Clear item indicated by bar cursor in window."},
                {22, 48, 8, kUpdateKey, "Update", "Clear item and input new value."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu"},
            });
}

void MaskSettings() {
  DrawMaskBox();
  ListCursor cursor(kMaskShape, 2 * kMasks);
  const ListPlace place{.left = 49, .top = 7, .cellWidth = 13, .blank = {std::string(kMaskLength, ' '), WindowAttr()}};
  ListDrawer drawer(cursor, place, [](long index, bool selected) {
    return ListCell{PadLeft(MaskAt(index), kMaskLength), selected ? SelectAttr() : WindowAttr()};
  });
  KeyWord key = 0;
  do {
    drawer.ShowSelection();
    DrawMarksAndTitle();
    key = maskMenu.Run();
    if (cursor.MoveByKey(key, kMaskKeys)) continue;
    switch (key) {
      case kClearKey:
        MaskAt(cursor.Selection()).clear();
        cursor.Move(ListMove::kNext, true);
        break;
      case kExcludeKey: settings.excludeOn = !settings.excludeOn; break;
      case kIncludeKey: settings.includeOn = !settings.includeOn; break;
      case LetterKey('U'):
        UpdateMask(cursor.Selection());
        cursor.Move(ListMove::kNext, true);
        break;
      default: break;
    }
  } while (key != keys::kEsc);
}
