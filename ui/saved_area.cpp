/*
 * Copies a screen rectangle on construction and charges its size to the heap. A nonzero charged_
 * also marks the copy as held, so Restore and the destructor release it only once between them.
 */
#include "ui/saved_area.h"

#include "platform/run/heap.h"

int64_t SavedArea::HeapBytes(int left, int top, int right, int bottom) {
  // An inverted rectangle costs 0, which makes Restore do nothing.
  if (right < left || bottom < top) return 0;
  return 2 * static_cast<int64_t>(right - left + 1) * (bottom - top + 1);
}

SavedArea::SavedArea(int left, int top, int right, int bottom)
    : left_(left), top_(top), right_(right), bottom_(bottom) {
  cells_ = TheScreen().SaveRect(left, top, right, bottom);
  charged_ = HeapBytes(left, top, right, bottom);
  HeapCharge(charged_);
}

SavedArea::~SavedArea() {
  if (charged_ != 0) HeapRelease(charged_);
}

void SavedArea::Restore() {
  if (charged_ == 0) return;
  TheScreen().RestoreRect(left_, top_, right_, bottom_, cells_);
  HeapRelease(charged_);
  charged_ = 0;
  cells_.clear();
}
