#pragma once
// A rectangle of the screen saved under a window or box, charged to the heap at 2 bytes a cell
// while it is held, and put back on Restore (or dropped when the object goes).
#include <cstdint>
#include <vector>

#include "platform/terminal/screen.h"

class SavedArea {
 public:
  SavedArea(int left, int top, int right, int bottom);
  ~SavedArea();
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;
  // Writes the saved cells back and gives the heap back; later calls do nothing.
  void Restore();
  // Heap bytes a saved rectangle takes.
  static int64_t HeapBytes(int left, int top, int right, int bottom);

 private:
  int left_, top_, right_, bottom_;
  std::vector<Cell> cells_;
  int64_t charged_ = 0;
};
