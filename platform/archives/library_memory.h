#pragma once
// The memory the archive library may take for one archive. A hostile archive can claim a
// dictionary of gigabytes or a header of millions of entries in a few bytes; while a watch
// stands on this thread, every allocation made here is counted, and one that would take the
// count past the limit fails as if memory had run out, so the library gives the archive up
// (it reads as damaged) instead of the whole program. Allocations elsewhere, and on other
// threads, pass untouched.
#include <cstddef>

class LibraryMemoryWatch {
 public:
  // Stands until it goes; limit 0 is the program's own limit (LibraryMemoryLimit).
  explicit LibraryMemoryWatch(size_t limit = 0);
  ~LibraryMemoryWatch();
  LibraryMemoryWatch(const LibraryMemoryWatch&) = delete;
  LibraryMemoryWatch& operator=(const LibraryMemoryWatch&) = delete;

  // Whether an allocation was refused.
  bool Overrun() const { return overrun_; }
  // The bytes counted now (allocated under the watch and not freed).
  size_t Counted() const { return counted_; }

 private:
  friend struct LibraryMemoryCount;
  LibraryMemoryWatch* outer_;
  size_t limit_;
  size_t counted_ = 0;
  bool overrun_ = false;
};

// While a pause stands, this thread's allocations pass uncounted: the caller's own work between
// two calls into the library (what it keeps of a member is its own memory, not the library's).
class LibraryMemoryPause {
 public:
  LibraryMemoryPause();
  ~LibraryMemoryPause();
  LibraryMemoryPause(const LibraryMemoryPause&) = delete;
  LibraryMemoryPause& operator=(const LibraryMemoryPause&) = delete;

 private:
  LibraryMemoryWatch* paused_;
};

// The limit a watch of limit 0 holds the library to: far above what a whole archive of today
// needs (a 7-Zip or xz dictionary of 64 MiB, the directory tree of a DVD), far below what
// would push the machine into swapping.
size_t LibraryMemoryLimit();
// Test seam: another limit for the watches made from now on (0: the built-in one again).
void SetLibraryMemoryLimit(size_t bytes);
