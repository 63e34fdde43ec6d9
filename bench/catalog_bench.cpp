// Catalogue file speed and memory: builds a catalogue of one million nodes, writes it, reads
// it back, and prints one figure a line: the file's path and size, write and read speed, and
// the resident memory a node costs after reading.
//   catalog_bench [DIR]   writes DIR/BENCH.CAT and keeps it (for comparison runs with cat and
//                         cp); without DIR a temporary directory is used and removed.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "platform/keyboard.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

[[noreturn]] void NoKeys() {
  std::fprintf(stderr, "catalog_bench: a box waited for a key (an I/O error?)\n");
  std::exit(1);
}

CatalogNode* Node(CatalogNode* parent, CatalogNode*& last, const std::string& name, uint8_t attr,
                  double bytes, int32_t stamp) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->bytes = bytes;
  node->stamp = stamp;
  node->diskNumber = static_cast<int32_t>(parent->diskNumber);
  node->SetCategory("GENERAL");
  node->parent = parent;
  if (last) last->next = node; else parent->child = node;
  last = node;
  return node;
}

// 100 volumes of 100 listings of 99 entries: 1,000,100 nodes, the shape of a large catalogue.
size_t BuildTree() {
  size_t nodes = 0;
  CatalogNode* lastVolume = nullptr;
  for (int v = 0; v < 100; ++v) {
    char label[16];
    std::snprintf(label, sizeof label, "DISK%03d:", v);
    CatalogNode* volume = Node(catalog.root, lastVolume, label, kVolumeAttr, 1457664, 413299648);
    volume->diskNumber = v + 1;
    ++nodes;
    CatalogNode* lastListing = nullptr;
    for (int l = 0; l < 100; ++l) {
      CatalogNode* listing = Node(volume, lastListing, "", 0, 0, 0);
      char path[40];
      std::snprintf(path, sizeof path, "%s\\SRC\\DIR%03d", label, l);
      listing->comment = Comment::Make(path);
      ++nodes;
      CatalogNode* lastEntry = nullptr;
      for (int e = 0; e < 99; ++e) {
        char name[16];
        std::snprintf(name, sizeof name, "FILE%04d.%s", e, e % 10 ? "TXT" : "ZIP");
        CatalogNode* entry = Node(listing, lastEntry, name, 32, 1000.0 * e + l, 392398245 + e);
        if (e % 50 == 0) entry->comment = Comment::Make("a comment the user typed");
        ++nodes;
      }
    }
  }
  return nodes;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool keep = argc > 1;
  fs::path dir = keep ? fs::absolute(argv[1])
                      : fs::temp_directory_path() / ("dorvane-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Everything resident beyond the start, after the first read, is charged to the nodes.
  long before = ResidentKiB();
  MapDrive('D', dir.string());
  HeapSetBudget(int64_t{1} << 32);
  TheKeyboard().SetSource(std::make_unique<ScriptKeySource>());
  TheKeyboard().SetExhaustedHook(NoKeys);
  NewCatalog();

  size_t nodes = BuildTree();
  fs::path file = dir / "BENCH.CAT";
  fs::remove(file);

  // Best of three runs each: other work on the machine only ever makes a run slower.
  constexpr int kRuns = 3;
  double writeSeconds = 1e30, readSeconds = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    if (!WriteCatalogNodes("D:\\BENCH.CAT")) return 1;
    writeSeconds = std::min(writeSeconds, Seconds(start));
  }
  double megabytes = static_cast<double>(fs::file_size(file)) / 1e6;

  long after = 0;
  for (int run = 0; run < kRuns; ++run) {
    NewCatalog();
    malloc_trim(0);
    auto start = std::chrono::steady_clock::now();
    if (!ReadCatalogNodes("D:\\BENCH.CAT") || catalog.catalogIoError || catalog.memoryLow) return 1;
    readSeconds = std::min(readSeconds, Seconds(start));
    if (run == 0) after = ResidentKiB();
  }

  std::printf("catalogue file: %s\n", file.c_str());
  std::printf("catalogue nodes: %zu\n", nodes);
  std::printf("catalogue file MB: %.1f\n", megabytes);
  std::printf("write MB/s: %.0f\n", megabytes / writeSeconds);
  std::printf("read MB/s: %.0f\n", megabytes / readSeconds);
  std::printf("resident bytes per node after reading: %.1f\n",
              (after - before) * 1024.0 / static_cast<double>(nodes));
  if (!keep) fs::remove_all(dir);
  return 0;
}
