#include "browser/browser_level.h"

#include "browser/browser_state.h"
#include "browser/info_panel.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

constexpr int kRowTextWidth = 20;
// The digits of the longest count a list may have (32 bits).
constexpr int kWidestCount = 10;

// The navigation keys of a level; every move lands on an entry that is not removed.
constexpr ListKey kLevelKeys[] = {
    {keys::kHome, ListMove::kFirst}, {keys::kUp, ListMove::kPrevious}, {keys::kPgUp, ListMove::kPageUp},
    {keys::kEnd, ListMove::kLast},   {keys::kDown, ListMove::kNext},   {keys::kPgDn, ListMove::kPageDown},
};

ListShape LevelShape() { return {.rows = kLevelRows, .columns = 1, .paging = ListPaging::kFixedPages}; }

// The "Entries:" line, the free memory and the box around the rows of the page.
void DrawLevelBox(const BrowserLevel& level) {
  Screen& screen = TheScreen();
  // The blanks after the count wipe the digits of a longer one shown before.
  screen.WriteString(1, 1, "     Entries: " + PadRight(std::to_string(level.list.count), kWidestCount) + "    ",
                     ScreenAttr());
  MemoryFreeDisplay();
  const uint8_t window = WindowAttr();
  const int left = level.col;
  const int right = level.col + kLevelBoxWidth - 1;
  screen.WriteString(left, level.row + 1, "\xD5" + std::string(kLevelBoxWidth - 2, '\xCD') + "\xB8", window);
  for (int i = 0; i < kLevelRows; ++i) {
    screen.Put(left, level.row + 2 + i, 0xB3, window);
    screen.Put(right - 1, level.row + 2 + i, ' ', window);
    screen.Put(right, level.row + 2 + i, 0xB3, window);
  }
  screen.WriteString(left, level.row + 14, "\xC0" + std::string(kLevelBoxWidth - 2, '\xC4') + "\xD9", window);
}

// The bar comes off before a key acts: a command runs with no entry highlighted.
void TakeBarOff(BrowserLevel& level) {
  level.drawer.HideSelection();
  // What a command writes is in window colours unless it says otherwise.
  WriteAttr = WindowAttr();
}

}  // namespace

BrowserLevel::BrowserLevel(NodeList& list_, int col_, int row_)
    : list(list_),
      col(col_),
      row(row_),
      cursor(LevelShape(), static_cast<long>(list_.count),
             [this](long i) {
               const CatalogNode* entry = list[static_cast<uint32_t>(i + 1)];
               return entry && IsRemoved(*entry);
             }),
      drawer(cursor, {.left = col_ + 1, .top = row_ + 2, .cellWidth = kRowTextWidth,
                      .blank = {std::string(kRowTextWidth, ' '), WindowAttr()}},
             [this](long i, bool selected) {
               const CatalogNode* entry = list[static_cast<uint32_t>(i + 1)];
               return ListCell{entry ? EntryRowText(i + 1, *entry) : std::string(kRowTextWidth, ' '),
                               selected ? SelectAttr() : WindowAttr()};
             }) {}

void BrowserLevel::ListChanged() {
  cursor.SetCount(static_cast<long>(list.count));
  drawer.Invalidate();
}

CatalogNode* HighlightedEntry(const BrowserLevel& level) {
  const int64_t position = level.Position();
  if (position <= 0 || position > level.list.count) return nullptr;
  return level.list[static_cast<uint32_t>(position)];
}

std::string EntryRowText(int64_t index, const CatalogNode& entry) {
  const std::string number = std::to_string(index);
  std::string text = PadLeft(number, 5) + ". " + PadRight(entry.Name(), 12) + " ";
  if (text.size() > kRowTextWidth) text = PadRight(number + "." + entry.Name(), kRowTextWidth);
  return text;
}

void RedrawHighlightedRow(const BrowserLevel& level) { level.drawer.DrawEntry(level.cursor.Selection()); }

void ShowSelection(BrowserLevel& level) {
  level.cursor.Select(level.cursor.Selection());
  if (!level.drawer.PageCurrent()) DrawLevelBox(level);
  level.drawer.ShowSelection(/*stopWhenKeyWaiting=*/true);
  if (infoOpen) ShowEntryInfo(level.list, level.Position());
}

KeyWord TakeLevelKey(BrowserLevel& level, MenuBar& menu) {
  ShowSelection(level);
  const KeyWord key = menu.Run();
  TakeBarOff(level);
  level.cursor.MoveByKey(key, kLevelKeys);
  return key;
}

void MoveSelection(BrowserLevel& level, ListMove move) {
  ShowSelection(level);
  TakeBarOff(level);
  level.cursor.Move(move);
  ShowSelection(level);
}
