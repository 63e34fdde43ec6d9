#pragma once
// Menu bars: labelled items in a rectangle of the screen, a selector bar moved by the arrows or
// the mouse, a help line for the highlighted item on row 25. Run hands back the key chosen.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"

// One item: a ring of items in the order they were added.
struct MenuItem {
  uint8_t row = 0;
  uint8_t col = 0;
  uint8_t width = 0;
  uint16_t key = 0;  // scan code * 256 + character code, as the keyboard gives it
  std::string label;
  std::string help;
  MenuItem* nextItem = nullptr;
  MenuItem* prevItem = nullptr;
};

// Heap charge of a menu item record (without its texts).
constexpr int64_t kMenuItemHeapBytes = 21;

// Which arrow keys move a menu's bar; the others are handed back to the caller.
constexpr uint8_t kNoArrows = 0;
constexpr uint8_t kLeftRightArrows = 1;
constexpr uint8_t kUpDownArrows = 2;
constexpr uint8_t kAllArrows = 3;

// Where a menu stands: its rectangle (the two menu rows unless said otherwise), the press zone
// it hands to the pick lists (column from, to, row from, to), and which arrows move its bar.
struct MenuFrame {
  uint8_t left = 2, top = 22, right = 79, bottom = 23;
  std::array<uint8_t, 4> pressZone{0, 0, 0, 0};
  uint8_t arrowMode = kLeftRightArrows;
};

// One item of a menu as data: where its label stands, the key word that chooses it (and that
// Run hands back), its label and its help text.
struct MenuItemData {
  uint8_t row = 0;
  uint8_t col = 0;
  uint8_t width = 0;
  KeyWord key = 0;
  std::string label;
  std::string help;
};

class MenuBar {
 public:
  MenuBar() = default;
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // arrowMode: 0 no arrows, 1 Left/Right, 2 Up/Down, 3 all four.
  void Init(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t zoneColFrom,
            uint8_t zoneColTo, uint8_t zoneRowFrom, uint8_t zoneRowTo, uint8_t arrowMode);
  // Appends an item to the ring; the first item added becomes the current one.
  void AddItem(uint8_t row, uint8_t col, uint8_t width, uint16_t key, const std::string& label,
               const std::string& help);
  // Shows the menu if another one is drawn, lets the user move the bar, and returns the key
  // word chosen with its low byte upper-cased. The menu must have an item.
  uint16_t Run();
  // The key word of the last Run before its low byte was upper-cased, for a caller that keeps
  // the case of a typed character (a file name typed into a field).
  uint16_t LastKeyAsTyped() const { return lastKeyAsTyped_; }
  // Paints the whole menu without touching DrawnMenuId.
  void Draw();

  void DrawItem(MenuItem* item);
  void HighlightItem(MenuItem* item);
  void ShowHelpRow(MenuItem* item);
  void ToggleHelp();
  // After a left click: the key of the item under the click (made current), or 0.
  uint16_t ItemAtPointer();

  uint8_t arrowMode = 0;
  uint8_t menuId = 0;
  uint8_t left = 0, top = 0, right = 0, bottom = 0;
  uint8_t pressZone[4] = {0, 0, 0, 0};
  MenuItem* firstItem = nullptr;
  MenuItem* currentItem = nullptr;

 private:
  void MoveNext();
  void MovePrev();
  std::vector<std::unique_ptr<MenuItem>> items_;
  uint16_t lastKeyAsTyped_ = 0;
};

// Builds a menu from its frame and its items, in the order given (the first is current). Menus
// live for the whole run: a menu that has items already is left as it is.
void BuildMenu(MenuBar& menu, const MenuFrame& frame, std::initializer_list<MenuItemData> items);
void BuildMenu(MenuBar& menu, const MenuFrame& frame, const std::vector<MenuItemData>& items);

// The key word Run hands back for an item of key word itemKey: its character upper-cased.
KeyWord ChosenKeyOf(KeyWord itemKey);

// Blanks the menu rows 22 and 23 (columns 2 to 79) and forgets the drawn menu.
void ClearMenuRows();

// Puts the menus' run state back as the run starts: no help row, no menu drawn, the default bar
// colour, no press zone. The numbering of menus (MenuCount) is not touched: the menus live for
// the whole run and each keeps its number.
void ResetMenuRunState();

extern bool HelpShown;
extern uint8_t DrawnMenuId;
// Menus built so far; the next one built takes the next number.
extern uint8_t MenuCount;
extern uint8_t BarAttr;
// The press zone of the menu that ran last (column from, to, row from, to), for the pick lists.
extern uint8_t ActivePressZone[4];
