#include "browser/browser_level.h"

#include "browser/browser_state.h"
#include "browser/info_panel.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

constexpr int kRowTextWidth = 20;

// The navigation keys of a level; every move lands on an entry that is not removed.
constexpr ListKey kLevelKeys[] = {
    {keys::kHome, ListMove::kFirst}, {keys::kUp, ListMove::kPrevious}, {keys::kPgUp, ListMove::kPageUp},
    {keys::kEnd, ListMove::kLast},   {keys::kDown, ListMove::kNext},   {keys::kPgDn, ListMove::kPageDown},
};

ListShape LevelShape() { return {.rows = kLevelRows, .columns = 1, .paging = ListPaging::kFixedPages}; }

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
  drawnTop = -1;
}

CatalogNode* HighlightedEntry(const BrowserLevel& level) {
  if (level.position <= 0 || level.position > level.list.count) return nullptr;
  return level.list[static_cast<uint32_t>(level.position)];
}

std::string EntryRowText(int64_t index, const CatalogNode& entry) {
  const std::string number = std::to_string(index);
  std::string text = PadLeft(number, 5) + ". " + PadRight(entry.Name(), 12) + " ";
  if (text.size() > kRowTextWidth) text = PadRight(number + "." + entry.Name(), kRowTextWidth);
  return text;
}

void DrawEntryRow(const BrowserLevel& level, int64_t index) {
  if (index < 1 || index > level.list.count || !level.list[static_cast<uint32_t>(index)]) return;
  const int row = level.row + 2 + static_cast<int>((index - 1) % kLevelRows);
  TheScreen().WriteString(level.col + 1, row, EntryRowText(index, *level.list[static_cast<uint32_t>(index)]),
                          static_cast<uint8_t>(WriteAttr));
}

void RedrawHighlightedRow(const BrowserLevel& level) {
  WriteAttr = WindowAttr();
  DrawEntryRow(level, level.position);
}

void DrawListPage(BrowserLevel& level) {
  Screen& screen = TheScreen();
  screen.WriteString(1, 1, "     Entries: " + std::to_string(level.list.count) + "    ", ScreenAttr());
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
  level.drawnTop = level.cursor.Top();
  level.drawer.DrawPage(/*stopWhenKeyWaiting=*/true);
  screen.WriteString(left, level.row + 14, "\xC0" + std::string(kLevelBoxWidth - 2, '\xC4') + "\xD9", window);
}

void ShowSelection(BrowserLevel& level) {
  level.cursor.Select(static_cast<long>(level.position - 1));
  level.position = level.cursor.Selection() + 1;
  if (prevHighlight == kForceRedraw || level.cursor.Top() != level.drawnTop) DrawListPage(level);
  if (infoOpen) ShowEntryInfo(level.list, level.position);
  WriteAttr = SelectAttr();
  DrawEntryRow(level, level.position);
  prevHighlight = level.position;
}

KeyWord ListStep(BrowserLevel& level, StepMode mode, MenuBar& menu) {
  if (level.position < 0) {
    prevHighlight = kForceRedraw;
    level.position = -level.position;
  }
  ShowSelection(level);
  KeyWord key = keys::kUp;
  if (mode == StepMode::kMenu) key = menu.Run();
  else if (mode == StepMode::kDown) key = keys::kDown;
  if (level.cursor.MoveByKey(key, kLevelKeys)) level.position = level.cursor.Selection() + 1;
  WriteAttr = WindowAttr();
  DrawEntryRow(level, prevHighlight);
  return key;
}
