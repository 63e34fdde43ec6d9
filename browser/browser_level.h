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

  NodeList& list;
  const int col;
  const int row;
  // The highlighted entry, counted from 1; 0 when there is none (an empty list, or one whose
  // entries are all removed). A negative position is the entry to highlight after a nested
  // level returned: the next ListStep repaints the page with it.
  int64_t position = -1;

  // The list widget under the level: the moves, and the page drawing.
  ListCursor cursor;
  ListDrawer drawer;
  long drawnTop = -1;  // the first entry of the page painted last, -1 before any
};

// The entry under the bar, or none while the position is 0.
CatalogNode* HighlightedEntry(const BrowserLevel& level);

// The 20 cells of entry index's row: the number right-aligned in 5, ". ", the name padded or
// cut to 12, a blank. A number of more than five digits takes room from the name instead of
// breaking the box.
std::string EntryRowText(int64_t index, const CatalogNode& entry);
// Entry index's row, on the row its page gives it, in WriteAttr; nothing when index < 1.
// A removed entry is drawn like any other, showing its name "»DELETED«".
void DrawEntryRow(const BrowserLevel& level, int64_t index);
// The highlighted entry's row in window colours: after a command changed it (removed it).
void RedrawHighlightedRow(const BrowserLevel& level);

// The "Entries:" line, the free memory and the box with the page of the current selection.
// Painting stops after a row when a key is waiting: the rows not painted keep what they
// showed until the page is painted again.
void DrawListPage(BrowserLevel& level);
// Brings the position into the list (never onto a removed entry), repaints the page when it
// is another page than the last painted (or a redraw is forced), fills the information
// window when it is open and paints the bar.
void ShowSelection(BrowserLevel& level);

// How ListStep gets its key: from the menu, or a made-up Up or Down (the comment editor's
// PgUp and PgDn).
enum class StepMode : uint8_t { kMenu = 32, kUp = 1, kDown = 2 };
// Shows the selection, takes a key (Run of the menu, or the made-up one), makes the move of a
// navigation key (Home, Up, PgUp, End, Down, PgDn; removed entries are skipped) and takes the
// bar off the entry that had it. Returns the key.
KeyWord ListStep(BrowserLevel& level, StepMode mode, MenuBar& menu);
