// Catalogues every archive of a directory tree the way Update does with archive reading on, and
// prints the time it took. Usage: archive_bench TREE
#include <chrono>
#include <cstdio>
#include <string>

#include "catalog/catalog.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "platform/settings.h"
#include "scan/volume_scan.h"

namespace {

// Adds to the caller's counters without clearing them, so both must start at zero. The tree has
// two levels here: a volume with 2 listings of 3 entries each adds 2 and 6.
void Count(const CatalogNode* volume, long& listings, long& entries) {
  for (const CatalogNode* l = volume->child; l != nullptr; l = l->next) {
    ++listings;
    for (const CatalogNode* e = l->child; e != nullptr; e = e->next) ++entries;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: archive_bench TREE\n");
    return 2;
  }
  HeapSetBudget(int64_t{1} << 32);
  settings.archiveRead = true;
  MapDrive('B', argv[1]);
  ChangeDirectory("B:\\");
  if (IoResult() != 0) {
    std::fprintf(stderr, "archive_bench: cannot enter %s\n", argv[1]);
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("BENCH:");
  ScanDirectory(volume, "");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  long listings = 0, entries = 0;
  // Counted after the clock has stopped, so this walk adds nothing to the time printed.
  Count(volume, listings, entries);
  std::printf("%ld listings, %ld entries in %.6f s\n", listings, entries, took.count());
  FreeSubtree(volume);
  return 0;
}
