// Scans a host directory tree as drive S: and prints the time the scan took. With --update it
// also catalogues the tree with a comment on every entry, reads it again and times the update
// of the old volume by the new reading.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads drive S into a new volume node and hands it to the caller, overwriting both output
// arguments. The drive must be mapped first. Only the reading is timed: the clock stops before the
// entries are counted. A failed reading ends the process, so callers need not check the result.
CatalogNode* ScanDrive(double& seconds, size_t& entries) {
  CatalogNode* volume = AllocateNode();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = ReadVolume(volume, "S");
  seconds = Seconds(start);
  entries = 0;
  for (CatalogNode* l = volume->child; l; l = l->next)
    for (CatalogNode* e = l->child; e; e = e->next) ++entries;
  if (!ok) {
    std::fprintf(stderr, "scan failed (I/O result %d)\n", IoResult());
    std::exit(1);
  }
  return volume;
}

}  // namespace

int main(int argc, char** argv) {
  bool update = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    // Any other argument is taken as the directory, and the last one wins: "A --update B" scans B.
    if (std::strcmp(argv[i], "--update") == 0) update = true;
    else dir = argv[i];
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: scan_bench [--update] DIR\n");
    return 2;
  }
  HeapSetBudget(int64_t{1} << 40);
  MapDrive('S', dir);
  NewCatalog();
  double scanSeconds = 0;
  size_t entries = 0;
  CatalogNode* old = ScanDrive(scanSeconds, entries);
  std::printf("scan %zu entries: %.6fs\n", entries, scanSeconds);
  if (!update) return 0;

  // The old volume goes into the catalogue under the same name the new reading gets below, with a
  // comment on each entry for the update to carry.
  old->name.Set("BENCH:");
  for (CatalogNode* l = old->child; l; l = l->next)
    for (CatalogNode* e = l->child; e; e = e->next) e->SetComment("a comment to carry over");
  PrefixListingPaths(old);
  InsertSorted(old, catalog.root);

  // This overwrites the first scan's time and count, which are already printed; the ratio below is
  // therefore against this second scan.
  CatalogNode* fresh = ScanDrive(scanSeconds, entries);
  fresh->name.Set("BENCH:");
  const auto start = std::chrono::steady_clock::now();
  UpdateVolume(fresh);
  const double updateSeconds = Seconds(start);
  size_t carried = 0;
  // HasComment adds one for each entry with a comment, counted on the new tree once the update's
  // time is taken.
  for (CatalogNode* l = fresh->child; l; l = l->next)
    for (CatalogNode* e = l->child; e; e = e->next) carried += e->HasComment();
  std::printf("rescan %zu entries: %.6fs\n", entries, scanSeconds);
  std::printf("update carrying %zu comments: %.6fs\n", carried, updateSeconds);
  // An update of 0.5 s after a rescan of 2 s prints 0.25.
  std::printf("update ratio to scan: %.2f\n", updateSeconds / scanSeconds);
  return 0;
}
