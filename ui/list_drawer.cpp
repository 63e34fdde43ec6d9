/*
 * Draws a cursor's entries and remembers which page and which barred entry it last drew, so that a
 * move within the page redraws two cells instead of all. It holds a reference to the cursor, which
 * must outlive it.
 */
#include "ui/list_drawer.h"

#include <utility>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"

ListDrawer::ListDrawer(const ListCursor& cursor, ListPlace place, CellText cellText)
    : cursor_(cursor), place_(std::move(place)), cellText_(std::move(cellText)) {}

void ListDrawer::DrawCell(int row, int column, long index) const {
  const ListCell cell = index < 0 ? place_.blank : cellText_(index, index == drawnSelection_);
  TheScreen().WriteString(place_.left + column * place_.cellWidth, place_.top + row, cell.text, cell.attr);
}

void ListDrawer::DrawPage(bool stopWhenKeyWaiting) {
  const ListShape& shape = cursor_.Shape();
  // Recorded before any cell is drawn, because DrawCell decides on the bar from drawnSelection_.
  drawnTop_ = cursor_.Top();
  drawnSelection_ = cursor_.Selection();
  for (int row = 0; row < shape.rows; ++row) {
    for (int column = 0; column < shape.columns; ++column) DrawCell(row, column, cursor_.EntryAt(row, column));
    if (stopWhenKeyWaiting && TheKeyboard().KeyWaiting()) return;
  }
}

void ListDrawer::DrawEntry(long index) const {
  if (drawnTop_ < 0 || index < drawnTop_ || index >= drawnTop_ + cursor_.PageSize() || index >= cursor_.Count())
    return;
  int row = 0;
  int column = 0;
  cursor_.CellOnPage(drawnTop_, index, row, column);
  DrawCell(row, column, index);
}

void ListDrawer::ShowSelection(bool stopWhenKeyWaiting) {
  if (cursor_.Top() != drawnTop_) {
    DrawPage(stopWhenKeyWaiting);
  } else if (drawnSelection_ != cursor_.Selection()) {
    const long had = drawnSelection_;
    // The record changes first, so that drawing the old entry again shows it without the bar.
    drawnSelection_ = cursor_.Selection();
    DrawEntry(had);
  }
  DrawEntry(drawnSelection_);
}

void ListDrawer::HideSelection() {
  const long had = drawnSelection_;
  drawnSelection_ = -1;
  DrawEntry(had);
}

long ListDrawer::EntryAtCell(int col, int row) const {
  // Checked before dividing, since division rounds towards zero and a click just left of the list
  // would count as column 0.
  if (col < place_.left || row < place_.top || place_.cellWidth <= 0) return -1;
  return cursor_.EntryAt(row - place_.top, (col - place_.left) / place_.cellWidth);
}
