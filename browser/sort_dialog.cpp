#include "browser/sort_dialog.h"

#include "browser/sort.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar fieldMenu;
MenuBar orderMenu;

// The cateGory item's key as typed; Run hands it back in capitals, as sort_fields names it.
constexpr KeyWord kCategoryItemKey = LetterKey('g');

// The fields with the name the box shows for each once it is chosen.
struct FieldName {
  KeyWord field;
  const char* shown;
};
constexpr FieldName kFieldNames[] = {
    {sort_fields::kFilename, "Filename "}, {sort_fields::kDate, "Date     "},
    {sort_fields::kSize, "Size     "},     {sort_fields::kExtension, "Extension"},
    {sort_fields::kPath, "Path     "},     {sort_fields::kDiskNumber, "Disk #   "},
    {sort_fields::kCategory, "Category "},
};

const char* ShownName(KeyWord field) {
  for (const FieldName& name : kFieldNames)
    if (name.field == field) return name.shown;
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
  BuildMenu(fieldMenu, frame,
            {
                {22, 3, 10, sort_fields::kFilename, "Filename",
                 "Sort items in window by filename. Volume labels are treated as filenames here."},
                {22, 13, 11, sort_fields::kExtension, "Extension", "Sort items in window by extension."},
                {22, 24, 6, sort_fields::kPath, "Path", "Sort items in window by path."},
                {22, 30, 6, sort_fields::kDate, "Date", "Sort items in window by date."},
                {22, 36, 6, sort_fields::kSize, "Size", "Sort items in window by size."},
                {22, 42, 8, sort_fields::kDiskNumber, "disk #", "Sort items in window by disk number."},
                {22, 50, 10, kCategoryItemKey, "cateGory", "Sort items in window by category."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure."},
            });
  BuildMenu(orderMenu, frame,
            {
                {22, 3, 9, sort_orders::kAscending, "Ascending", "Sort with smallest first, largest last."},
                {22, 14, 10, sort_orders::kDescending, "Descending", "Sort with largest first, smallest last."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure."},
            });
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

  const KeyWord field = RunUntil(fieldMenu, [](KeyWord key) { return ShownName(key) != nullptr; });
  if (field != keys::kEsc) {
    Write(41, 17, std::string("Sort field: ") + ShownName(field), window);
    ClearMenuRows();
    orderMenu.Draw();
    const KeyWord order = RunUntil(orderMenu, [](KeyWord key) {
      return key == sort_orders::kAscending || key == sort_orders::kDescending;
    });
    if (order != keys::kEsc) {
      Write(41, 18, std::string("Sort order? ") + (order == sort_orders::kAscending ? "Ascending" : "Descending"),
            window);
      ClearMenuRows();
      Write(50, 20, "Sorting ...", window);
      SortList(list, field, order);
    }
  }
  ClearArea(39, 15, 80, 20, kScreenBackground);
}
