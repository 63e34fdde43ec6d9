/*
 * Runs menus of labelled items. Building one links its items into a ring; running it draws the
 * menu unless it was the last one drawn, highlights the current item and reads keys until one is
 * left for the caller. Arrows and clicks move round the ring, and Enter or a click turns into the
 * item's key, so a choice looks the same however it was made. The help switch, the bar colour and
 * the id of the menu last drawn are globals shared by all menus.
 */
#include "ui/menu_bar.h"

#include <algorithm>

#include "platform/run/heap.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/frame.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

bool HelpShown = false;
uint8_t DrawnMenuId = 0;
uint8_t MenuCount = 0;
uint8_t BarAttr = 0x70;
uint8_t ActivePressZone[4] = {0, 0, 0, 0};

namespace {
constexpr KeyWord kHelpUpper = LetterKey('H');
constexpr KeyWord kHelpLower = LetterKey('h');
}  // namespace

void MenuBar::Init(uint8_t l, uint8_t t, uint8_t r, uint8_t b, uint8_t zoneColFrom, uint8_t zoneColTo,
                   uint8_t zoneRowFrom, uint8_t zoneRowTo, uint8_t mode) {
  left = l;
  top = t;
  right = r;
  bottom = b;
  pressZone[0] = zoneColFrom;
  pressZone[1] = zoneColTo;
  pressZone[2] = zoneRowFrom;
  pressZone[3] = zoneRowTo;
  arrowMode = mode;
  menuId = ++MenuCount;
  firstItem = nullptr;
  currentItem = nullptr;
}

void MenuBar::AddItem(uint8_t row, uint8_t col, uint8_t width, uint16_t key, const std::string& label,
                      const std::string& help) {
  auto item = std::make_unique<MenuItem>();
  item->row = row;
  item->col = col;
  item->width = width;
  item->key = key;
  // DOS strings hold at most 255 characters.
  item->label = label.substr(0, std::min<size_t>(label.size(), 255));
  item->help = help.substr(0, std::min<size_t>(help.size(), 255));
  // Charged after the cut, so the sizes are those kept: a label of 4 and a help text of 20 add 5 +
  // 21 bytes to the fixed part.
  HeapCharge(kMenuItemHeapBytes + static_cast<int64_t>(item->label.size()) + 1 +
             static_cast<int64_t>(item->help.size()) + 1);
  // items_ owns the item and the ring holds plain pointers to it; moving the unique_ptr does not
  // move the item.
  MenuItem* raw = item.get();
  items_.push_back(std::move(item));
  if (firstItem == nullptr) {
    raw->nextItem = raw;
    raw->prevItem = raw;
    firstItem = raw;
    currentItem = raw;
  } else {
    // The first item's prevItem is the last item, so adding needs no walk. It must be read before
    // it is overwritten below.
    MenuItem* last = firstItem->prevItem;
    raw->prevItem = last;
    raw->nextItem = firstItem;
    last->nextItem = raw;
    firstItem->prevItem = raw;
  }
}

void MenuBar::DrawItem(MenuItem* item) {
  if (item == nullptr) return;
  DrawFrame(1, 21, 80, 24, MenuFrameAttr(), FrameStyle::MenuFrame);
  std::string label = item->label.substr(0, std::min<size_t>(item->label.size(), item->width));
  // Blanks go on in pairs, one each side, and an odd one goes to the right: "Copy" in width 7
  // becomes " Copy  ".
  while (label.size() < item->width) {
    if (item->width - label.size() == 1) {
      label += ' ';
    } else {
      label = " " + label + " ";
    }
  }
  const uint8_t high = MenuHighlightAttr();
  const uint8_t text = MenuTextAttr();
  for (size_t i = 0; i < label.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(label[i]);
    // Codes up to 'Z' take the highlight colour, so capitals and digits stand out from lower-case
    // letters.
    TheScreen().Put(item->col + static_cast<int>(i), item->row, ch, ch <= 0x5A ? high : text);
  }
}

void MenuBar::Draw() {
  const uint8_t text = MenuTextAttr();
  if (right >= left) {
    const std::string blanks(static_cast<size_t>(right - left + 1), ' ');
    for (int row = top; row <= bottom; ++row) TheScreen().WriteString(left, row, blanks, text);
  }
  MenuItem* item = firstItem;
  if (item == nullptr) return;
  // The ring has no null end; the walk is over when the first item comes round again.
  do {
    DrawItem(item);
    item = item->nextItem;
  } while (item != firstItem);
}

void MenuBar::HighlightItem(MenuItem* item) {
  if (item == nullptr) return;
  // This changes colours and keeps the characters, so taking the bar off means drawing the item
  // again, as the moves do before they step on.
  TheScreen().SetAttr(item->col, item->row, item->width, BarAttr);
  ShowHelpRow(item);
}

void MenuBar::ShowHelpRow(MenuItem* item) {
  // The row is blanked even with help off, which is how ToggleHelp removes the text.
  TheScreen().WriteString(1, 25, std::string(80, ' '), ScreenBlankAttr());
  if (HelpShown && item != nullptr) {
    TheScreen().WriteString(1, 25, PadRight(item->help, 80), ScreenAttr());
  }
}

void MenuBar::ToggleHelp() {
  HelpShown = !HelpShown;
  ShowHelpRow(currentItem);
}

uint16_t MenuBar::ItemAtPointer() {
  int col = 0;
  int row = 0;
  TheKeyboard().LastClick(col, row);
  MenuItem* item = firstItem;
  if (item == nullptr) return 0;
  do {
    // The right end is exclusive: an item at column 10 of width 5 takes clicks on 10 to 14.
    if (item->row == row && item->col <= col && col < item->col + item->width) {
      if (item != currentItem) {
        DrawItem(currentItem);
        currentItem = item;
        HighlightItem(item);
      }
      return item->key;
    }
    item = item->nextItem;
  } while (item != firstItem);
  return 0;
}

void MenuBar::MoveNext() {
  if (currentItem == nullptr) return;
  DrawItem(currentItem);
  currentItem = currentItem->nextItem;
  HighlightItem(currentItem);
}

void MenuBar::MovePrev() {
  if (currentItem == nullptr) return;
  DrawItem(currentItem);
  currentItem = currentItem->prevItem;
  HighlightItem(currentItem);
}

uint16_t MenuBar::Run() {
  for (int i = 0; i < 4; ++i) ActivePressZone[i] = pressZone[i];
  // Coming back to the menu still on the screen skips the drawing. Anything that overwrites the
  // menu must set DrawnMenuId to 0, as ClearMenuRows does, or the next run highlights an item that
  // is not there.
  if (menuId != DrawnMenuId) {
    Draw();
    DrawnMenuId = menuId;
  }
  // The terminal shows its own mouse pointer; the text cursor is parked on the menu's corner.
  if (TheKeyboard().MousePresent()) TheScreen().GotoXY(right, top);
  HighlightItem(currentItem);

  int stage = 0;
  uint16_t lastClickKey = 0;
  uint16_t result = 0;
  // Mode 1 uses Left and Right, 2 Up and Down, 3 both. An arrow the mode does not use keeps its
  // key code and ends the run as the result.
  const bool horizontal = arrowMode == 1 || arrowMode == 3;
  const bool vertical = arrowMode == 2 || arrowMode == 3;
  do {
    result = TheKeyboard().ReadKey();
    switch (result) {
      case keys::kRight:
        if (horizontal) { MoveNext(); result = 0; }
        break;
      case keys::kLeft:
        if (horizontal) { MovePrev(); result = 0; }
        break;
      case keys::kDown:
        if (vertical) { MoveNext(); result = 0; }
        break;
      case keys::kUp:
        if (vertical) { MovePrev(); result = 0; }
        break;
      case keys::kEnter:
      case keys::kKeypadEnter:
        // An empty menu has no item to choose: Enter goes back as it came.
        if (currentItem != nullptr) result = currentItem->key;
        break;
      case keys::kMouseRight:
        DiscardMouseEvents();
        result = keys::kEsc;
        break;
      case keys::kMouseBoth:
        result = kHelpLower;
        break;
      case keys::kMouseLeft: {
        int col = 0;
        int row = 0;
        TheKeyboard().LastClick(col, row);
        // Inside the menu's bounds a click on no item gives 0 and the loop waits on. Outside them
        // the result stays kMouseLeft, which can reach the caller.
        if (col >= left && col <= right && row >= top && row <= bottom) result = ItemAtPointer();
        if (result == keys::kUp || result == keys::kDown) {
          TheKeyboard().Delay(200);
        } else if (result == keys::kPgUp || result == keys::kPgDn || result == keys::kLeft ||
                   result == keys::kRight) {
          TheKeyboard().Delay(300);
        }
        // With help shown a click first shows what the item does; the same click again
        // chooses it. A click on no item is ignored and leaves the confirmation as it was.
        if (HelpShown && result != 0) {
          if (stage == 0) {
            stage = 1;
            lastClickKey = result;
            result = 0;
          } else if (lastClickKey != result) {
            lastClickKey = result;
            result = 0;
            stage = 0;
          }
        }
        break;
      }
      default:
        break;
    }
    // Tested after the switch, so an item whose key is H toggles help when chosen by Enter or a
    // click, just as the typed letter does.
    if (result == keys::kF1 || result == kHelpUpper || result == kHelpLower) {
      ToggleHelp();
      DiscardMouseEvents();
      result = 0;
    }
  } while (result == 0);
  // Kept before the case is folded, for code that needs to tell 'a' from 'A'.
  lastKeyAsTyped_ = result;
  return ChosenKeyOf(result);
}

KeyWord ChosenKeyOf(KeyWord itemKey) {
  // The low byte alone is folded; the high byte passes through unchanged.
  return static_cast<KeyWord>((itemKey & 0xFF00) | UpCaseChar(static_cast<uint8_t>(itemKey & 0xFF)));
}

void ResetMenuRunState() {
  HelpShown = false;
  // MenuCount is not reset, because menus built earlier keep the ids they took from it.
  DrawnMenuId = 0;
  BarAttr = 0x70;
  for (uint8_t& bound : ActivePressZone) bound = 0;
}

void BuildMenu(MenuBar& menu, const MenuFrame& frame, std::initializer_list<MenuItemData> items) {
  BuildMenu(menu, frame, std::vector<MenuItemData>(items));
}

void BuildMenu(MenuBar& menu, const MenuFrame& frame, const std::vector<MenuItemData>& items) {
  // A menu that already has items is left as it is, so a caller may build before each run; a
  // different frame or item list passed later has no effect.
  if (menu.firstItem != nullptr) return;
  menu.Init(frame.left, frame.top, frame.right, frame.bottom, frame.pressZone[0], frame.pressZone[1],
            frame.pressZone[2], frame.pressZone[3], frame.arrowMode);
  for (const MenuItemData& item : items)
    menu.AddItem(item.row, item.col, item.width, item.key, item.label, item.help);
}

void ClearMenuRows() {
  const uint8_t attr = MenuBlankAttr();
  // Columns 2 to 79 of rows 22 and 23 are the inside of the frame that DrawItem draws, so its
  // lines stay.
  TheScreen().WriteString(2, 22, std::string(78, ' '), attr);
  TheScreen().WriteString(2, 23, std::string(78, ' '), attr);
  DrawnMenuId = 0;
}
