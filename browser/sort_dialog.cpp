/*
 * Draws the sort box, runs a field menu and then an order menu, and passes the two choices to
 * SortList. The field items come from the SortFields table and the order items from a local one;
 * the same tables turn the returned key back into a row. Both menus are file-level state that
 * BuildSortMenus fills before either is drawn or run.
 */
#include "browser/sort_dialog.h"

#include <string_view>
#include <vector>

#include "browser/sort.h"
#include "browser/sort_fields.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar fieldMenu;
MenuBar orderMenu;

// The orders with their menu items, as the box names them once chosen.
struct OrderItem {
  SortOrder order;
  MenuItemData item;
};
const OrderItem kOrderItems[] = {
    {SortOrder::kAscending, {22, 3, 9, LetterKey('A'), "Ascending", "Sort with smallest first, largest last."}},
    {SortOrder::kDescending, {22, 14, 10, LetterKey('D'), "Descending", "Sort with largest first, smallest last."}},
};

const MenuItemData kEscItem{23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure."};

// The first column of the field items, which stand side by side, each two cells wider than its label.
constexpr uint8_t kFirstFieldColumn = 3;

// The table holds keys as typed, such as 'g' for cateGory, while the menu returns the chosen form,
// so each row's key goes through ChosenKeyOf before the comparison. Esc matches no row and gives
// nullptr.
const SortFieldRow* FieldChosen(KeyWord key) {
  for (const SortFieldRow& row : SortFields())
    if (ChosenKeyOf(row.itemKey) == key) return &row;
  return nullptr;
}

const OrderItem* OrderChosen(KeyWord key) {
  for (const OrderItem& order : kOrderItems)
    if (ChosenKeyOf(order.item.key) == key) return &order;
  return nullptr;
}

void Write(int col, int row, const std::string& text, uint8_t attr) {
  TheScreen().WriteString(col, row, text, attr);
}

// Runs the menu until it gives one of the keys wanted or Esc.
template <typename Wanted>
KeyWord RunUntil(MenuBar& menu, Wanted wanted) {
  KeyWord key = 0;
  do key = menu.Run();
  while (!wanted(key) && key != keys::kEsc);
  return key;
}

}  // namespace

void BuildSortMenus() {
  const MenuFrame frame{};
  std::vector<MenuItemData> fields;
  uint8_t column = kFirstFieldColumn;
  for (const SortFieldRow& row : SortFields()) {
    const uint8_t width = static_cast<uint8_t>(std::string_view(row.label).size() + 2);
    fields.push_back({22, column, width, row.itemKey, row.label, row.help});
    // Filename has 8 letters, so its item takes columns 3 to 12 and Extension starts at 13. The
    // present labels end at column 59; added ones must stay clear of <ESC> at 72.
    column = static_cast<uint8_t>(column + width);
  }
  fields.push_back(kEscItem);
  BuildMenu(fieldMenu, frame, fields);
  std::vector<MenuItemData> orders;
  for (const OrderItem& order : kOrderItems) orders.push_back(order.item);
  orders.push_back(kEscItem);
  BuildMenu(orderMenu, frame, orders);
}

void SortDialog(NodeList& list) {
  BuildSortMenus();
  const uint8_t window = WindowAttr();
  DrawBox(39, 15, 70, 20, window, FrameStyle::Single, " Sort ");
  Write(41, 17, "Sort on which field?", window);
  ClearMenuRows();
  fieldMenu.Draw();
  Write(71, 20, std::string(11, ' '), ScreenAttr());
  Write(72, 20, "Sort Menu", ScreenAttr());

  const KeyWord fieldKey = RunUntil(fieldMenu, [](KeyWord key) { return FieldChosen(key) != nullptr; });
  if (const SortFieldRow* field = FieldChosen(fieldKey)) {
    Write(41, 17, std::string("Sort field: ") + field->shown, window);
    ClearMenuRows();
    orderMenu.Draw();
    const KeyWord orderKey = RunUntil(orderMenu, [](KeyWord key) { return OrderChosen(key) != nullptr; });
    if (const OrderItem* order = OrderChosen(orderKey)) {
      Write(41, 18, "Sort order? " + order->item.label, window);
      ClearMenuRows();
      Write(50, 20, "Sorting ...", window);
      SortList(list, field->field, order->order);
    }
  }
  // Reached on Esc from either menu as well as after sorting. The area runs to column 80 because
  // the Sort Menu title stands to the right of the box, which ends at 70.
  ClearArea(39, 15, 80, 20, kScreenBackground);
}
