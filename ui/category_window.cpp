#include "ui/category_window.h"

#include <utility>

#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/saved_area.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar categoryMenu;

constexpr int kCount = 24;
constexpr int kRows = 12;  // two columns of twelve names
// The Update item's key as typed; Run hands it back in capitals.
constexpr KeyWord kUpdateKey = LetterKey('u');

// A new name typed on row 23 for the highlighted entry; Esc or a text below "!" keeps the old.
void RenameCategory(int index) {
  ClearMenuRows();
  WriteHighlighted(3, 23, "input new category -> ");
  TheScreen().GotoXY(25, 23);
  std::string text;
  EditLine(text, kCategoryCapacity);
  if (text != "\x1B" && !(text < "!")) settings.categories[index] = PadRight(UpperCase(text), kCategoryCapacity);
}

}  // namespace

void BuildCategoryMenus() {
  BuildMenu(categoryMenu, {.arrowMode = kNoArrows},
            {
                {22, 3, 8, keys::kEnter, "Accept", "Accept highlighted category make it the new category."},
                {22, 16, 8, kUpdateKey, "Update", "Clear old category and replace with a new one."},
                {23, 11, 3, keys::kUp, "\x18", "Move selector bar upward."},
                {23, 14, 3, keys::kDown, "\x19", "Move selector bar downward."},
                {23, 17, 3, keys::kLeft, "\x1B", "Move selector bar left."},
                {23, 20, 3, keys::kRight, "\x1A", "Move selector bar right."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu"},
            });
}

void SortCategories(int* follow) {
  auto& names = settings.categories;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 2; i <= kCount - 1; ++i) {
      if (names[i - 1] > names[i]) {
        std::swap(names[i - 1], names[i]);
        exchanged = true;
        if (follow && *follow == i) *follow = i + 1;
        else if (follow && *follow == i + 1) *follow = i;
      }
    }
  }
}

bool PickCategory(std::string& category) {
  BuildCategoryMenus();  // a no-op once start-up has built it
  if (HeapFree() <= SavedArea::HeapBytes(1, 1, 80, 24)) return false;
  SavedArea saved(1, 1, 80, 24);
  ClearMenuRows();
  const uint8_t window = WindowAttr();
  const uint8_t select = SelectAttr();
  DrawBox(5, 5, 32, 18, window, FrameStyle::Single);
  DrawFrame(5, 5, 32, 18, window, FrameStyle::Single, "New Category");

  ListCursor cursor({.rows = kRows, .columns = 2, .order = ListOrder::kDownColumns}, kCount);
  const ListPlace place{.left = 7, .top = 6, .cellWidth = 14, .blank = {std::string(10, ' '), window}};
  ListDrawer drawer(cursor, place, [&](long i, bool selected) {
    return ListCell{PadRight(settings.categories[static_cast<size_t>(i)], 10), selected ? select : window};
  });
  const int first = settings.currentCategory;
  cursor.Select(first >= 1 && first <= kCount ? first - 1 : 0);
  KeyWord key = 0;
  do {
    drawer.ShowSelection();
    key = categoryMenu.Run();
    if (key == keys::kEnter) {
      category = settings.categories[static_cast<size_t>(cursor.Selection())];
      saved.Restore();
      return true;
    }
    if (key == LetterKey('U')) {
      RenameCategory(static_cast<int>(cursor.Selection()));
      cursor.Move(ListMove::kNext, true);
      categoriesChanged = true;
    } else {
      cursor.MoveByKey(key, kColumnTableKeys);
    }
    // Every key but Enter leaves the highlighted name the next volumes' category.
    settings.currentCategory = static_cast<uint8_t>(cursor.Selection() + 1);
  } while (key != keys::kEsc);

  // The category of the next volume stays the one highlighted, wherever the sort moves it.
  int current = settings.currentCategory;
  SortCategories(&current);
  settings.currentCategory = static_cast<uint8_t>(current);
  saved.Restore();
  return false;
}
