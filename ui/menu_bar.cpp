#include "ui/menu_bar.h"

#include "platform/heap.h"
#include "platform/keyboard.h"

bool HelpShown = false;
uint8_t DrawnMenuId = 0;
uint8_t MenuCount = 0;
uint8_t BarAttr = 0x70;
uint8_t ActivePressZone[4] = {0, 0, 0, 0};

void MenuBar::Init(uint8_t l, uint8_t t, uint8_t r, uint8_t b, uint8_t zoneColFrom, uint8_t zoneColTo,
                   uint8_t zoneRowFrom, uint8_t zoneRowTo, uint8_t mode) {
  left = l; top = t; right = r; bottom = b;
  pressZone[0] = zoneColFrom; pressZone[1] = zoneColTo; pressZone[2] = zoneRowFrom; pressZone[3] = zoneRowTo;
  arrowMode = mode;
  menuId = ++MenuCount;
  firstItem = currentItem = nullptr;
}
void MenuBar::AddItem(uint8_t, uint8_t, uint8_t, uint16_t, const std::string&, const std::string&) {}
uint16_t MenuBar::Run() { return TheKeyboard().ReadKey(); }
void MenuBar::Draw() {}
void MenuBar::DrawItem(MenuItem*) {}
void MenuBar::HighlightItem(MenuItem*) {}
void MenuBar::ShowHelpRow(MenuItem*) {}
void MenuBar::ToggleHelp() {}
uint16_t MenuBar::ItemAtPointer() { return 0; }
void MenuBar::MoveNext() {}
void MenuBar::MovePrev() {}
void ClearMenuRows() {}
