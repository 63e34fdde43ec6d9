#include "ui/category_window.h"

#include <utility>

#include "platform/heap.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar categoryMenu;

constexpr int kCount = 24;

void ShowCategory(int index, uint8_t attr) {
  const int col = index <= 12 ? 7 : 21;
  const int row = index <= 12 ? 5 + index : index - 7;
  TheScreen().WriteString(col, row, PadRight(settings.categories[index - 1], 10), attr);
}

}  // namespace

void BuildCategoryMenus() {
  if (categoryMenu.firstItem != nullptr) return;
  categoryMenu.Init(2, 22, 79, 23, 0, 0, 0, 0, 0);
  categoryMenu.AddItem(22, 3, 8, 0x1C0D, "Accept",
                       "Accept highlighted category make it the new category.");
  categoryMenu.AddItem(22, 16, 8, 0x1675, "Update", "Clear old category and replace with a new one.");
  categoryMenu.AddItem(23, 11, 3, 0x4800, "\x18", "Move selector bar upward.");
  categoryMenu.AddItem(23, 14, 3, 0x5000, "\x19", "Move selector bar downward.");
  categoryMenu.AddItem(23, 17, 3, 0x4B00, "\x1B", "Move selector bar left.");
  categoryMenu.AddItem(23, 20, 3, 0x4D00, "\x1A", "Move selector bar right.");
  categoryMenu.AddItem(23, 72, 7, 0x011B, "<ESC>", "Return to Configuration Menu");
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
  const int64_t saveBytes = 2LL * 80 * 24;
  if (HeapFree() <= saveBytes) return false;
  HeapCharge(saveBytes);
  const auto saved = TheScreen().SaveRect(1, 1, 80, 24);
  ClearMenuRows();
  const uint8_t window = WindowAttr();
  const uint8_t select = SelectAttr();
  DrawBox(5, 5, 32, 18, window, FrameStyle::Single);
  DrawFrame(5, 5, 32, 18, window, FrameStyle::Single, "New Category");

  int index = settings.currentCategory;
  if (index < 1 || index > kCount) index = 1;
  uint16_t key = 0;
  do {
    for (int i = 1; i <= kCount; ++i) ShowCategory(i, window);
    ShowCategory(index, select);
    key = categoryMenu.Run();
    switch (key) {
      case 0x4700: index = 1; break;
      case 0x4F00: index = kCount; break;
      case 0x4800: index = index == 1 ? kCount : index - 1; break;
      case 0x5000: index = index == kCount ? 1 : index + 1; break;
      case 0x4B00:
      case 0x4D00: index = index <= 12 ? index + 12 : index - 12; break;
      case 0x1C0D:
        category = settings.categories[index - 1];
        TheScreen().RestoreRect(1, 1, 80, 24, saved);
        HeapRelease(saveBytes);
        return true;
      case 0x1655: {
        ClearMenuRows();
        WriteHighlighted(3, 23, "input new category -> ");
        TheScreen().GotoXY(25, 23);
        std::string text;
        EditLine(text, 10);
        if (text != "\x1B" && !(text < "!")) {
          settings.categories[index - 1] = PadRight(UpperCase(text), 10);
        }
        index = index == kCount ? 1 : index + 1;
        categoriesChanged = true;
        break;
      }
      default: break;
    }
    settings.currentCategory = static_cast<uint8_t>(index);
  } while (key != 0x011B);

  // The category of the next volume stays the one highlighted, wherever the sort moves it.
  int current = settings.currentCategory;
  SortCategories(&current);
  settings.currentCategory = static_cast<uint8_t>(current);
  TheScreen().RestoreRect(1, 1, 80, 24, saved);
  HeapRelease(saveBytes);
  return false;
}
