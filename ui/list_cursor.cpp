/*
 * Keeps a selection and the first entry shown for a list laid out as a grid, with no drawing. A
 * key is looked up in a table and becomes a move, the move works out a target index that may lie
 * outside the list, and Select brings it into range, steps off skipped entries and adjusts the
 * page. Changes of the selection all go through Select, so new moves should too.
 */
#include "ui/list_cursor.h"

#include <algorithm>
#include <utility>

ListCursor::ListCursor(ListShape shape, long count, std::function<bool(long)> skipped)
    : shape_(shape), skipped_(std::move(skipped)) {
  // Rows and columns are divisors below, so neither may be zero.
  shape_.rows = std::max(shape_.rows, 1);
  shape_.columns = std::max(shape_.columns, 1);
  SetCount(count);
}

void ListCursor::CellOnPage(long top, long index, int& row, int& column) const {
  // With 3 rows and 4 columns, offset 5 is row 1, column 1 across the rows, but row 2, column 1
  // down the columns.
  const long offset = index - top;
  if (shape_.order == ListOrder::kAcrossRows) {
    row = static_cast<int>(offset / shape_.columns);
    column = static_cast<int>(offset % shape_.columns);
  } else {
    row = static_cast<int>(offset % shape_.rows);
    column = static_cast<int>(offset / shape_.rows);
  }
}

long ListCursor::EntryAt(int row, int column) const {
  if (row < 0 || row >= shape_.rows || column < 0 || column >= shape_.columns) return -1;
  const long offset = shape_.order == ListOrder::kAcrossRows
                          ? static_cast<long>(row) * shape_.columns + column
                          : static_cast<long>(column) * shape_.rows + row;
  const long index = top_ + offset;
  return index < count_ ? index : -1;
}

void ListCursor::SetCount(long count) {
  count_ = std::max(count, 0L);
  Select(selection_);
}

void ListCursor::Select(long index) {
  if (count_ == 0) {
    selection_ = -1;
    top_ = 0;
    return;
  }
  // With 5 entries of which 3 and 4 are skipped, Select(3) steps on to 4, finds it skipped too and
  // walks back to 2. If all are skipped the walk ends at -1.
  index = std::clamp(index, 0L, count_ - 1);
  while (index < count_ - 1 && Skipped(index)) ++index;
  while (index >= 0 && Skipped(index)) --index;
  selection_ = index;
  KeepInView();
}

long ListCursor::BackOverSkipped(long index) const {
  while (index >= 0 && Skipped(index)) --index;
  return index;
}

long ListCursor::ColumnMove(int step, bool wraps) const {
  if (shape_.order == ListOrder::kAcrossRows) {
    long to = selection_ + step;
    if (wraps && to < 0) to = count_ - 1;
    if (wraps && to >= count_) to = 0;
    return to;
  }
  // Rounded up to count a part-filled column: 10 entries in 4 rows make 3 columns. Left from entry
  // 3 with wrapping gives 2 * 4 + 3 = 11, which Select brings back to 9.
  const long columns = (count_ + shape_.rows - 1) / shape_.rows;
  const long row = selection_ % shape_.rows;
  long column = selection_ / shape_.rows + step;
  if (column < 0 || column >= columns) {
    if (!wraps) return selection_;
    column = (column + columns) % columns;
  }
  return column * shape_.rows + row;
}

void ListCursor::Move(ListMove move, bool wraps) {
  if (count_ == 0) return;
  const long at = selection_;
  const long rowStep = shape_.order == ListOrder::kAcrossRows ? shape_.columns : 1;
  switch (move) {
    case ListMove::kNone: return;
    case ListMove::kFirst: Select(0); return;
    case ListMove::kLast: Select(count_ - 1); return;
    case ListMove::kPrevious:
      // Select looks forward past skipped entries, which would return the bar to where it came
      // from, so backward moves step over them first.
      Select(BackOverSkipped(wraps && at <= 0 ? count_ - 1 : at - 1));
      return;
    case ListMove::kNext: Select(wraps && at >= count_ - 1 ? 0 : at + 1); return;
    case ListMove::kRowUp: Select(at - rowStep); return;
    case ListMove::kRowDown: Select(at + rowStep); return;
    case ListMove::kColumnLeft: Select(ColumnMove(-1, wraps)); return;
    case ListMove::kColumnRight: Select(ColumnMove(1, wraps)); return;
    case ListMove::kPageUp: Select(BackOverSkipped(at - PageSize())); return;
    case ListMove::kPageDown: Select(at + PageSize()); return;
  }
}

bool ListCursor::MoveByKey(KeyWord key, std::span<const ListKey> table) {
  for (const ListKey& line : table) {
    if (line.key != key) continue;
    Move(line.move, line.wraps);
    return true;
  }
  return false;
}

void ListCursor::KeepInView() {
  const long page = PageSize();
  if (shape_.paging == ListPaging::kFixedPages) {
    top_ = selection_ < 0 ? 0 : selection_ / page * page;
    return;
  }
  // Scrolling moves whole lines: rows across, columns down.
  const long line = shape_.order == ListOrder::kAcrossRows ? shape_.columns : shape_.rows;
  const long lines = page / line;
  const long at = selection_ / line;
  long first = top_ / line;
  if (at < first) first = at;
  if (at >= first + lines) first = at - lines + 1;
  top_ = first * line;
}
