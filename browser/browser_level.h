#pragma once
// One level of the browser: a list in a narrow box, the entry under the selector bar, and the
// moves and drawing every level shares (the View levels, and any other screen that browses a
// list with the bar, such as a volume list to delete from).
#include <cstdint>
#include <string>

#include "catalog/catalog.h"
#include "platform/terminal/keyboard.h"
#include "ui/list_cursor.h"
#include "ui/list_drawer.h"
#include "ui/menu_bar.h"

// Entries are paged by twelve in a box of 23 cells from (col, row + 1) to (col + 22, row + 14).
constexpr int kLevelRows = 12;
constexpr int kLevelBoxWidth = 23;

struct BrowserLevel {
  // The level's box stands at col, row (the first level at 1, 1). The list must outlive the
  // level; a list whose count changes is announced with ListChanged.
  BrowserLevel(NodeList& list, int col, int row);
  BrowserLevel(const BrowserLevel&) = delete;
  BrowserLevel& operator=(const BrowserLevel&) = delete;

  // The list was rebuilt or its count changed: the next selection repaints the page.
  void ListChanged();
  // The highlighted entry's number in the list, counted from 1; 0 when there is none (an empty
  // list, or one whose entries are all removed).
  int64_t Position() const { return cursor.Selection() + 1; }
  // Highlights entry number position, brought into the list and on past removed entries.
  void Select(int64_t position) { cursor.Select(static_cast<long>(position - 1)); }

  NodeList& list;
  const int col;
  const int row;
  // The one record of the selection (entry i of the list is the cursor's i - 1).
  ListCursor cursor;
  // The one record of what the box shows: the page painted and the entry under the bar.
  ListDrawer drawer;
};

// The entry under the bar, or none.
CatalogNode* HighlightedEntry(const BrowserLevel& level);

// The 20 cells of entry index's row: the number right-aligned in 5, ". ", the name padded or
// cut to 12, a blank. A number of more than five digits takes room from the name instead of
// breaking the box.
std::string EntryRowText(int64_t index, const CatalogNode& entry);
// The highlighted entry's row drawn again, after a command changed it (removed it); a command
// runs with the bar taken off, so the row is in window colours. A removed entry is drawn like
// any other, showing its name "»DELETED«".
void RedrawHighlightedRow(const BrowserLevel& level);

// Brings the selection off an entry removed meanwhile (on to the next one, or back), repaints
// the page when it is another page than the last painted (or a repaint was asked for) with the
// "Entries:" line, the free memory and the box, fills the information window when it is open
// and puts the bar on the selection. Painting stops after a row when a key is waiting: the rows
// not painted keep what they showed until the page is painted again.
void ShowSelection(BrowserLevel& level);

// One turn of a level's screen: shows the selection, takes a key from the menu, takes the bar
// off and makes the move of a navigation key (Home, Up, PgUp, End, Down, PgDn; removed entries
// are skipped). Returns the key, for the screen's own commands, which run without the bar.
KeyWord TakeLevelKey(BrowserLevel& level, MenuBar& menu);
// The bar moved one entry back or on as a key moves it, outside the menu (the comment
// editor's PgUp and PgDn), and shown.
void MoveSelection(BrowserLevel& level, ListMove move);
