// Report speed and memory: builds a catalogue of one million file entries, writes the report of
// all of them into a list file, and prints one figure a line: the list file's path and size,
// the report's speed, and the resident memory the report added (for a tenth of the list and for
// the whole of it, so a report that grows with its list shows).
//   report_bench [DIR]   writes DIR/BENCH.LST and keeps it (for the comparison run with cp);
//                        without DIR a temporary directory is used and removed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalog.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/settings.h"
#include "report/catalog_report.h"
#include "report/printer_output.h"

namespace {

constexpr int kListings = 1000;
constexpr int kFilesEach = 1000;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

[[noreturn]] void NoKeys() {
  std::fprintf(stderr, "report_bench: a box waited for a key (an I/O error?)\n");
  std::exit(1);
}

CatalogNode* Linked(CatalogNode* parent, CatalogNode*& last) {
  CatalogNode* node = AllocateNode();
  node->parent = parent;
  if (last) last->next = node;
  else parent->child = node;
  last = node;
  return node;
}

// One volume of a thousand listings of a thousand files each; every tenth file has a comment
// longer than the comment field, so continuation lines are part of the work.
void BuildCatalogue(NodeList& list) {
  DateTime day;
  day.year = 1994;
  day.month = 6;
  day.day = 15;
  const int32_t stamp = PackDateTime(day);
  CatalogNode* lastVolume = nullptr;
  CatalogNode* volume = Linked(catalog.root, lastVolume);
  volume->name.Set("BENCH:");
  volume->attr = kVolumeAttr;
  list.Allocate(kListings * kFilesEach);
  uint32_t n = 0;
  CatalogNode* lastListing = nullptr;
  for (int l = 0; l < kListings; ++l) {
    CatalogNode* listing = Linked(volume, lastListing);
    char path[64];
    std::snprintf(path, sizeof path, "BENCH:\\DIR%04d\\SUB", l);
    listing->SetListingPath(path);
    CatalogNode* lastFile = nullptr;
    for (int f = 0; f < kFilesEach; ++f) {
      CatalogNode* file = Linked(listing, lastFile);
      char name[16];
      std::snprintf(name, sizeof name, "FILE%04d.DAT", f);
      file->name.Set(name);
      file->attr = 32;
      file->bytes = 1000.0 * f + l;
      file->stamp = stamp;
      file->SetCategory("GENERAL");
      if (f % 10 == 0) file->SetComment("a comment that runs on past the forty columns of its field");
      list[++n] = file;
    }
  }
}

double ReportSeconds(const NodeList& list) {
  summaryCounters = {};
  ReportToFile = true;
  const auto t0 = std::chrono::steady_clock::now();
  PrintReport(list);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool keep = argc > 1;
  const std::filesystem::path dir =
      keep ? std::filesystem::path(argv[1])
           : std::filesystem::temp_directory_path() / ("report-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  TheKeyboard().SetExhaustedHook(NoKeys);
  HeapSetBudget(kDefaultHeapBytes);
  MapDrive('D', dir.string());
  SelectDrive('D');
  NewCatalog();
  catalog.fileName = "BENCH.CAT";
  NodeList list;
  BuildCatalogue(list);
  settings.listFile = "BENCH.LST";

  // A tenth of the list first: what the report adds to memory must not grow with the list.
  NodeList tenth;
  tenth.Allocate(list.count / 10);
  for (uint32_t i = 1; i <= tenth.count; ++i) tenth[i] = list[i];
  const long before = ResidentKiB();
  ReportSeconds(tenth);
  const long afterTenth = ResidentKiB();
  double seconds = ReportSeconds(list);
  const long afterWhole = ResidentKiB();
  // Best of a few runs, as the peer is timed.
  for (int run = 0; run < 3; ++run) seconds = std::min(seconds, ReportSeconds(list));

  const double mb = static_cast<double>(std::filesystem::file_size(dir / "BENCH.LST")) / 1e6;
  std::printf("list file: %s\n", (dir / "BENCH.LST").c_str());
  std::printf("entries: %u\n", list.count);
  std::printf("list file MB: %.1f\n", mb);
  std::printf("report MB/s: %.0f\n", mb / seconds);
  std::printf("resident KiB added by a report of %u entries: %ld\n", tenth.count, afterTenth - before);
  std::printf("resident KiB added by a report of %u entries: %ld\n", list.count, afterWhole - before);
  if (!keep) std::filesystem::remove_all(dir);
  return 0;
}
