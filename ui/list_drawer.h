#pragma once
// Draws the entries of a ListCursor on the screen: each cell's text and attribute come from the
// screen's own function, so one drawer serves every list screen. The drawer is the record of
// what the screen shows: the page drawn and the entry that has the bar.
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
  // The cell of entry index, as selected (under the bar) or not.
  using CellText = std::function<ListCell(long index, bool selected)>;

  ListDrawer(const ListCursor& cursor, ListPlace place, CellText cellText);

  // Every cell of the cursor's page, row by row, the selection under the bar. With
  // stopWhenKeyWaiting the drawing stops after a row when a key is waiting: the rows not drawn
  // keep what they showed until the next page.
  void DrawPage(bool stopWhenKeyWaiting = false);
  // One entry of the page drawn, again (its text may have changed), with the bar when it has
  // the bar; nothing when it is not on the page drawn.
  void DrawEntry(long index) const;
  // After the cursor moved: the page when another page is shown (or after Invalidate), else
  // only the entry that had the bar; then the selection, under the bar.
  void ShowSelection(bool stopWhenKeyWaiting = false);
  // Takes the bar off the entry that has it, for a screen whose commands act with no bar shown;
  // the next ShowSelection puts it on the selection.
  void HideSelection();
  // The next ShowSelection draws the whole page.
  void Invalidate() { drawnTop_ = -1; }
  // The page drawn is the cursor's: the next ShowSelection draws no page.
  bool PageCurrent() const { return drawnTop_ == cursor_.Top(); }
  // The entry drawn in a screen cell, or -1.
  long EntryAtCell(int col, int row) const;

 private:
  void DrawCell(int row, int column, long index) const;

  const ListCursor& cursor_;
  ListPlace place_;
  CellText cellText_;
  long drawnTop_ = -1;
  long drawnSelection_ = -1;  // the entry under the bar, -1 for none
};
