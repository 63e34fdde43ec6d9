#pragma once
// The cursor of every list screen: a selection over a count of entries laid out in rows and
// columns, the first entry shown, and the moves keys make. It draws nothing and reads no keys
// (ListDrawer draws a list; the screen reads the key and hands it over), so what a key does to
// a list is tested as a table of key and selection.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/terminal/keyboard.h"

// How entries fill the rows and columns shown: across the rows (a directory list: Right is the
// next entry, Down the same column of the next row), or down the columns (two columns of
// names: the first column holds the first entries).
enum class ListOrder : uint8_t { kAcrossRows, kDownColumns };

// Which entries are shown: the rows scroll to keep the selection in view, or the list is cut
// into fixed pages (entries 0 to 11, 12 to 23, ...) and the page of the selection is shown.
enum class ListPaging : uint8_t { kScroll, kFixedPages };

struct ListShape {
  int rows = 1;  // rows shown at once
  int columns = 1;
  ListOrder order = ListOrder::kAcrossRows;
  ListPaging paging = ListPaging::kScroll;
};

enum class ListMove : uint8_t {
  kNone,
  kFirst,
  kLast,
  kPrevious,     // the entry before; backwards over skipped entries
  kNext,         // the entry after
  kRowUp,        // the entry above (across rows: one row back)
  kRowDown,      // the entry below
  kColumnLeft,   // the same row of the column to the left (across rows: the entry before)
  kColumnRight,  // the same row of the column to the right (across rows: the entry after)
  kPageUp,       // a page back; backwards over skipped entries
  kPageDown,     // a page on
};

// A line of a screen's key table. wraps: Previous and Next go round from one end to the other,
// Column Left and Right from the first column to the last and back; otherwise a move stops at
// the end (a column move that leaves the columns does nothing).
struct ListKey {
  KeyWord key;
  ListMove move;
  bool wraps = false;
};

// The key tables the kit's own lists use. A grid of names (a directory list): the arrows
// through the grid, a page, the ends; every move stops at the ends.
inline constexpr ListKey kGridKeys[] = {
    {keys::kRight, ListMove::kColumnRight}, {keys::kLeft, ListMove::kColumnLeft},
    {keys::kDown, ListMove::kRowDown},      {keys::kUp, ListMove::kRowUp},
    {keys::kPgDn, ListMove::kPageDown},     {keys::kPgUp, ListMove::kPageUp},
    {keys::kHome, ListMove::kFirst},        {keys::kEnd, ListMove::kLast},
};
// A table shown whole in columns (a table of names): Up and Down go round the table, Left and
// Right to the same row of the other column, Home and End to its ends.
inline constexpr ListKey kColumnTableKeys[] = {
    {keys::kHome, ListMove::kFirst},
    {keys::kEnd, ListMove::kLast},
    {keys::kUp, ListMove::kPrevious, true},
    {keys::kDown, ListMove::kNext, true},
    {keys::kLeft, ListMove::kColumnLeft, true},
    {keys::kRight, ListMove::kColumnRight, true},
};

// A list read from top to bottom whose bar goes round the ends with Up and Down.
inline constexpr ListKey kRoundListKeys[] = {
    {keys::kUp, ListMove::kPrevious, true},
    {keys::kDown, ListMove::kNext, true},
};
// A ring of values stepped by a menu's increment and decrement arrows (a drive letter, a
// colour slot): Up to the next, Down to the one before, round the ends.
inline constexpr ListKey kIncrementKeys[] = {
    {keys::kUp, ListMove::kNext, true},
    {keys::kDown, ListMove::kPrevious, true},
};

class ListCursor {
 public:
  // skipped: entries the bar never rests on (removed entries); none when empty.
  explicit ListCursor(ListShape shape, long count = 0, std::function<bool(long)> skipped = {});

  const ListShape& Shape() const { return shape_; }
  long Count() const { return count_; }
  // The selected entry (from 0), or -1 when there is none to select (no entries, or every entry
  // skipped).
  long Selection() const { return selection_; }
  // The first entry shown.
  long Top() const { return top_; }
  // Entries shown at once.
  long PageSize() const { return static_cast<long>(shape_.rows) * shape_.columns; }
  bool Shown(long index) const { return index >= top_ && index < top_ + PageSize(); }
  // Where a shown entry stands: row and column within the rows and columns shown.
  void CellOf(long index, int& row, int& column) const { CellOnPage(top_, index, row, column); }
  // Where an entry stands on the page that begins with entry top (a page drawn before the
  // cursor moved on).
  void CellOnPage(long top, long index, int& row, int& column) const;
  // The entry at a row and column shown (from 0), or -1 beyond the entries.
  long EntryAt(int row, int column) const;

  // A new count (a list rebuilt); the selection stays where it was, brought into range.
  void SetCount(long count);
  // Selects index, brought into range: at most the last entry, at least the first, then on to
  // the next entry not skipped, or back to the one before when there is none after.
  void Select(long index);
  void Move(ListMove move, bool wraps = false);
  // The move of key in table, made; false (nothing moved) when the table has no line for key.
  bool MoveByKey(KeyWord key, std::span<const ListKey> table);

 private:
  bool Skipped(long index) const { return skipped_ && index >= 0 && index < count_ && skipped_(index); }
  long BackOverSkipped(long index) const;
  long ColumnMove(int step, bool wraps) const;
  void KeepInView();

  ListShape shape_;
  long count_ = 0;
  std::function<bool(long)> skipped_;
  long selection_ = -1;
  long top_ = 0;
};
