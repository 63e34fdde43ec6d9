// The list cursor under every list screen, driven as tables of keys and the selection they
// leave, for the layouts the screens use; and the drawer that shows it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/terminal/screen.h"
#include "support/harness.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"

namespace {

// A directory list: a grid of 3 rows of 4 names, scrolled by rows, moves that stop at the ends.
constexpr ListShape kGrid{.rows = 3, .columns = 4};
// A table of names in two columns of twelve (the category window).
constexpr ListShape kTwoColumns{.rows = 12, .columns = 2, .order = ListOrder::kDownColumns};
constexpr auto& kTableKeys = kColumnTableKeys;
// Two columns of nine where Left and Right stop at the edge (a mask table).
constexpr ListShape kMaskColumns{.rows = 9, .columns = 2, .order = ListOrder::kDownColumns};
constexpr ListKey kMaskKeys[] = {
    {keys::kHome, ListMove::kFirst},
    {keys::kEnd, ListMove::kLast},
    {keys::kUp, ListMove::kPrevious, true},
    {keys::kDown, ListMove::kNext, true},
    {keys::kLeft, ListMove::kColumnLeft},
    {keys::kRight, ListMove::kColumnRight},
};

// A browser level: fixed pages of twelve, removed entries skipped.
constexpr ListShape kPages{.rows = 12, .paging = ListPaging::kFixedPages};
constexpr ListKey kLevelKeys[] = {
    {keys::kHome, ListMove::kFirst},    {keys::kUp, ListMove::kPrevious},
    {keys::kPgUp, ListMove::kPageUp},   {keys::kEnd, ListMove::kLast},
    {keys::kDown, ListMove::kNext},     {keys::kPgDn, ListMove::kPageDown},
};

struct Case {
  const char* what;
  ListShape shape;
  std::span<const ListKey> table;
  long count;
  std::set<long> skipped;
  long from;
  std::vector<KeyWord> keys;
  long selection;
  long top;
};

TEST(ListCursor, KeysMoveTheSelection) {
  const Case cases[] = {
      // A grid of 30 names: 0 1 2 3 / 4 5 6 7 / 8 9 10 11 shown first.
      {"grid: Right, Down", kGrid, kGridKeys, 30, {}, 0, {keys::kRight, keys::kDown}, 5, 0},
      {"grid: Left and Up stop at the first", kGrid, kGridKeys, 30, {}, 1, {keys::kLeft, keys::kLeft, keys::kUp}, 0, 0},
      {"grid: Down below the rows shown scrolls one row", kGrid, kGridKeys, 30, {}, 9, {keys::kDown}, 13, 4},
      {"grid: PgDn is rows times columns", kGrid, kGridKeys, 30, {}, 0, {keys::kPgDn, keys::kDown}, 16, 8},
      {"grid: End shows the last row at the bottom", kGrid, kGridKeys, 30, {}, 0, {keys::kEnd}, 29, 20},
      {"grid: Up from the top row of the view scrolls back", kGrid, kGridKeys, 30, {}, 29, {keys::kUp, keys::kUp, keys::kUp}, 17, 16},
      {"grid: Right at the last stays", kGrid, kGridKeys, 30, {}, 29, {keys::kRight, keys::kPgDn}, 29, 20},
      {"grid: Home", kGrid, kGridKeys, 30, {}, 17, {keys::kHome}, 0, 0},
      {"grid: a key not in the table", kGrid, kGridKeys, 30, {}, 6, {keys::kEnter}, 6, 0},
      // The category table, 24 names: 0..11 in the first column, 12..23 in the second.
      {"table: Up from the first wraps", kTwoColumns, kTableKeys, 24, {}, 0, {keys::kUp}, 23, 0},
      {"table: Down from the last wraps", kTwoColumns, kTableKeys, 24, {}, 23, {keys::kDown}, 0, 0},
      {"table: Left from the first column wraps to the second", kTwoColumns, kTableKeys, 24, {}, 2, {keys::kLeft}, 14, 0},
      {"table: Left twice comes back", kTwoColumns, kTableKeys, 24, {}, 2, {keys::kLeft, keys::kLeft}, 2, 0},
      {"table: Right from the second column", kTwoColumns, kTableKeys, 24, {}, 19, {keys::kRight}, 7, 0},
      {"table: End", kTwoColumns, kTableKeys, 24, {}, 9, {keys::kEnd}, 23, 0},
      // A mask table: 0..8 the left column, 9..17 the right one.
      {"masks: Left in the left column does nothing", kMaskColumns, kMaskKeys, 18, {}, 0, {keys::kLeft}, 0, 0},
      {"masks: Right, then Right again stays", kMaskColumns, kMaskKeys, 18, {}, 0, {keys::kRight, keys::kRight}, 9, 0},
      {"masks: Up from the first goes to the last", kMaskColumns, kMaskKeys, 18, {}, 0, {keys::kUp}, 17, 0},
      {"masks: Down from the left column's last to the right's first", kMaskColumns, kMaskKeys, 18, {}, 8, {keys::kDown}, 9, 0},
      // A browser level of 30 entries.
      {"level: PgDn from the first to the second page", kPages, kLevelKeys, 30, {}, 0, {keys::kPgDn}, 12, 12},
      {"level: Down from the last of a page", kPages, kLevelKeys, 30, {}, 11, {keys::kDown}, 12, 12},
      {"level: End on the third page", kPages, kLevelKeys, 30, {}, 0, {keys::kEnd}, 29, 24},
      {"level: PgDn past the end", kPages, kLevelKeys, 30, {}, 20, {keys::kPgDn}, 29, 24},
      {"level: Up at the first stays", kPages, kLevelKeys, 30, {}, 0, {keys::kUp}, 0, 0},
      // Entries 5 to 7 (4 to 6 from 0) removed.
      {"removed: Down skips them", kPages, kLevelKeys, 30, {4, 5, 6}, 3, {keys::kDown}, 7, 0},
      {"removed: Up skips them", kPages, kLevelKeys, 30, {4, 5, 6}, 7, {keys::kUp}, 3, 0},
      {"removed: PgUp lands before them", kPages, kLevelKeys, 30, {4, 5, 6}, 16, {keys::kPgUp}, 3, 0},
      {"removed: the last three, End", kPages, kLevelKeys, 30, {27, 28, 29}, 0, {keys::kEnd}, 26, 24},
      {"removed: Down at the last kept stays", kPages, kLevelKeys, 30, {27, 28, 29}, 26, {keys::kDown}, 26, 24},
      {"removed: Home onto a removed first", kPages, kLevelKeys, 30, {0, 1}, 9, {keys::kHome}, 2, 0},
      {"removed: Up from before them all", kPages, kLevelKeys, 30, {0, 1}, 2, {keys::kUp}, 2, 0},
      {"removed: every entry, nothing selected", kPages, kLevelKeys, 3, {0, 1, 2}, 0, {keys::kDown}, -1, 0},
      {"empty: nothing selected", kPages, kLevelKeys, 0, {}, 0, {keys::kDown, keys::kEnd}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::set<long> skipped = c.skipped;
    ListCursor cursor(c.shape, c.count, [&skipped](long i) { return skipped.count(i) > 0; });
    cursor.Select(c.from);
    for (KeyWord key : c.keys) cursor.MoveByKey(key, c.table);
    EXPECT_EQ(cursor.Selection(), c.selection);
    EXPECT_EQ(cursor.Top(), c.top);
  }
}

TEST(ListCursor, ANewCountKeepsTheSelectionInRange) {
  ListCursor cursor(kPages, 5);
  cursor.Select(4);
  cursor.SetCount(3);  // a list rebuilt with fewer entries: the bar on the last
  EXPECT_EQ(cursor.Selection(), 2);
  cursor.SetCount(0);
  EXPECT_EQ(cursor.Selection(), -1);
  cursor.SetCount(4);
  EXPECT_EQ(cursor.Selection(), 0);
}

TEST(ListCursor, CellsAndEntriesOfTheRowsShown) {
  ListCursor grid(kGrid, 30);
  grid.Select(29);  // shows 20..29 in rows of four
  int row = 0, column = 0;
  grid.CellOf(25, row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(grid.EntryAt(2, 1), 29);
  EXPECT_EQ(grid.EntryAt(2, 2), -1) << "beyond the entries";
  EXPECT_FALSE(grid.Shown(19));

  ListCursor table(kTwoColumns, 24);
  table.CellOf(14, row, column);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(table.EntryAt(11, 0), 11);
  EXPECT_EQ(table.EntryAt(0, 2), -1) << "beyond the columns";
}

// A drawer that writes each entry's number, and counts what it draws.
struct CountingDrawer {
  explicit CountingDrawer(ListCursor& cursor)
      : drawer(cursor, {.left = 3, .top = 2, .cellWidth = 5, .blank = {"....", 0x07}},
               [this](long i, bool selected) {
                 ++drawn;
                 return ListCell{std::to_string(i), static_cast<uint8_t>(selected ? 0x70 : 0x1F)};
               }) {}
  int drawn = 0;
  ListDrawer drawer;
};

TEST(ListDrawer, APageIsDrawnOnlyWhenThePageChanges) {
  FreshPlatform();
  ListCursor cursor(kPages, 30);
  CountingDrawer counting(cursor);
  counting.drawer.ShowSelection();
  EXPECT_EQ(counting.drawn, 12 + 1) << "the page, then the bar";
  EXPECT_EQ(ScreenText(3, 2, 1), "0");
  EXPECT_EQ(ScreenAttr(3, 2), 0x70);
  EXPECT_EQ(ScreenAttr(3, 3), 0x1F);

  counting.drawn = 0;
  cursor.Move(ListMove::kNext);
  counting.drawer.ShowSelection();
  EXPECT_EQ(counting.drawn, 2) << "the entry that had the bar and the one that has it";
  EXPECT_EQ(ScreenAttr(3, 2), 0x1F);
  EXPECT_EQ(ScreenAttr(3, 3), 0x70);

  counting.drawn = 0;
  cursor.Move(ListMove::kLast);
  counting.drawer.ShowSelection();
  EXPECT_EQ(counting.drawn, 6 + 1) << "entries 24 to 29, then the bar";
  EXPECT_EQ(ScreenText(3, 7, 4), "29  ");
  EXPECT_EQ(ScreenText(3, 8, 4), "....") << "rows without an entry";

  counting.drawn = 0;
  counting.drawer.Invalidate();
  counting.drawer.ShowSelection();
  EXPECT_EQ(counting.drawn, 7) << "a forced redraw";
}

// A screen whose commands run without the bar takes it off; what is drawn meanwhile has none,
// and it comes back on the selection, also when the cursor moved to another page first.
TEST(ListDrawer, TheBarTakenOffAndPutBack) {
  FreshPlatform();
  ListCursor cursor(kPages, 30);
  CountingDrawer counting(cursor);
  cursor.Select(3);
  counting.drawer.ShowSelection();
  counting.drawer.HideSelection();
  EXPECT_EQ(ScreenAttr(3, 5), 0x1F) << "entry 3 without the bar";
  counting.drawer.DrawEntry(3);
  EXPECT_EQ(ScreenAttr(3, 5), 0x1F) << "drawn again (a changed entry), still without it";
  counting.drawer.ShowSelection();
  EXPECT_EQ(ScreenAttr(3, 5), 0x70);

  cursor.Move(ListMove::kPageDown);  // entry 15, on the next page, not drawn yet
  counting.drawer.HideSelection();
  EXPECT_EQ(ScreenText(3, 5, 1), "3") << "the row of the page drawn";
  EXPECT_EQ(ScreenAttr(3, 5), 0x1F);
  counting.drawer.ShowSelection();
  EXPECT_EQ(ScreenText(3, 5, 2), "15");
  EXPECT_EQ(ScreenAttr(3, 5), 0x70);
}

TEST(ListDrawer, APageStopsWhenAKeyIsWaiting) {
  FreshPlatform();
  TheScreen().Fill(1, 1, 80, 24, '#', 0x07);
  ListCursor cursor(kPages, 30);
  CountingDrawer counting(cursor);
  Keys().Add(keys::kPgDn, true);  // typed ahead while the page is drawn
  counting.drawer.DrawPage(true);
  EXPECT_EQ(counting.drawn, 1) << "one row, then the key was seen";
  EXPECT_EQ(ScreenText(3, 3, 1), "#") << "the rows not drawn keep what they showed";
  counting.drawer.DrawPage();
  EXPECT_EQ(counting.drawn, 1 + 12);
}

TEST(ListDrawer, TheEntryUnderAScreenCell) {
  ListCursor cursor(kGrid, 30);
  CountingDrawer counting(cursor);
  EXPECT_EQ(counting.drawer.EntryAtCell(3, 2), 0);
  EXPECT_EQ(counting.drawer.EntryAtCell(12, 3), 5) << "columns 8 to 12 are the second cell";
  EXPECT_EQ(counting.drawer.EntryAtCell(2, 2), -1);
  EXPECT_EQ(counting.drawer.EntryAtCell(3, 5), -1) << "below the rows shown";
}

}  // namespace
