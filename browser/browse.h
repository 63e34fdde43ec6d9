#pragma once
// The browser: the View command of the main menu, its stack of levels (up to seven, each one
// column right and one row lower than the level that opened it), the command menu, and the
// purge of removed entries when the view is left.
#include <cstdint>

#include "catalog/catalog.h"
#include "ui/menu_bar.h"

// Levels open at most seven deep: only a level whose box stands left of this column opens
// another.
constexpr int kDeepestLevelColumn = 7;

// The View command: builds the list of every entry the view shows (sorted by name when
// autoSort is on), browses it, then frees the entries removed meanwhile. With too little heap
// for the list nothing is shown. The caller blanks the centre before and shows the catalogue
// title after.
void ViewCatalog();

// One level over the list with its box at col, row; returns when the user leaves it with Esc
// (also an Esc given to a command's prompt). The list box is blanked on the way out.
void BrowseList(NodeList& list, int col, int row);

// Frees every removed entry that stands in the list when a removal is pending, and marks the
// catalogue changed. The list still points at the freed nodes: free it at once.
void PurgeRemoved(NodeList& list);

// The command menu of the levels (rows 22 and 23, press zone columns 1 to 14, rows 1 and 2).
void BuildCommandMenu();
MenuBar& BrowserCommandMenu();
// The title line ("Command Menu" on row 20) and the command menu drawn.
void ShowCommandMenu();
