#pragma once
// Draws the entries of a ListCursor on the screen: each cell's text and attribute come from the
// screen's own function, so one drawer serves every list screen.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/list_cursor.h"

// What one entry shows: its text (written as given, from the cell's first column) and colour.
struct ListCell {
  std::string text;
  uint8_t attr = 7;
};

// Where the list stands: the first cell's column and row, the columns from one column of the
// list to the next, and what fills a cell of a page that has no entry.
struct ListPlace {
  int left = 1;
  int top = 1;
  int cellWidth = 1;
  ListCell blank;
};

class ListDrawer {
 public:
  // The cell of entry index, as selected or not.
  using CellText = std::function<ListCell(long index, bool selected)>;

  ListDrawer(const ListCursor& cursor, ListPlace place, CellText cellText);

  // Every cell of the page shown, row by row. With stopWhenKeyWaiting the drawing stops after
  // a row when a key is waiting: the rows not drawn keep what they showed until the next page.
  void DrawPage(bool stopWhenKeyWaiting = false);
  // One entry, as selected when it is the selection; nothing when it is not shown.
  void DrawEntry(long index);
  // After the cursor moved: the page when another page is shown (or after Invalidate), else
  // only the entry that had the bar; then the selection.
  void ShowSelection(bool stopWhenKeyWaiting = false);
  // The next ShowSelection draws the whole page.
  void Invalidate() { drawnTop_ = -1; }
  // The entry drawn in a screen cell, or -1.
  long EntryAtCell(int col, int row) const;

 private:
  void DrawCell(int row, int column);

  const ListCursor& cursor_;
  ListPlace place_;
  CellText cellText_;
  long drawnTop_ = -1;
  long drawnSelection_ = -1;
};
