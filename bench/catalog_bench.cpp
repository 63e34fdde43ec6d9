// Writes a catalogue file of the shape of a large catalogue for the catalogue benchmarks: volumes
// of 100 listings of 99 entries (1,000,100 nodes for 100 volumes), a comment on every 50th entry.
//   catalog_bench FILE VOLUMES
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/run/heap.h"

namespace {

CatalogNode* Node(CatalogNode* parent, CatalogNode*& last, const std::string& name, uint8_t attr,
                  double bytes, int32_t stamp) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->bytes = bytes;
  node->stamp = stamp;
  node->diskNumber = parent->diskNumber;
  node->SetCategory("GENERAL");
  node->parent = parent;
  if (last) last->next = node; else parent->child = node;
  last = node;
  return node;
}

void BuildTree(int volumes) {
  CatalogNode* lastVolume = nullptr;
  for (int v = 0; v < volumes; ++v) {
    char label[16];
    std::snprintf(label, sizeof label, "DISK%04d:", v);
    CatalogNode* volume = Node(catalog.root, lastVolume, label, kVolumeAttr, 1457664, 413299648);
    volume->diskNumber = v + 1;
    CatalogNode* lastListing = nullptr;
    for (int l = 0; l < 100; ++l) {
      CatalogNode* listing = Node(volume, lastListing, "", 0, 0, 0);
      char path[40];
      std::snprintf(path, sizeof path, "%s\\SRC\\DIR%03d", label, l);
      listing->SetListingPath(path);
      CatalogNode* lastEntry = nullptr;
      for (int e = 0; e < 99; ++e) {
        char name[16];
        std::snprintf(name, sizeof name, "FILE%04d.%s", e, e % 10 ? "TXT" : "ZIP");
        CatalogNode* entry = Node(listing, lastEntry, name, 32, 1000.0 * e + l, 392398245 + e);
        if (e % 50 == 0) entry->SetComment("a comment the user typed");
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: catalog_bench FILE VOLUMES\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path file = fs::absolute(argv[1]);
  MapDrive('D', file.parent_path().string());
  HeapSetBudget(int64_t{1} << 40);
  NewCatalog();
  BuildTree(std::atoi(argv[2]));
  if (!WriteCatalogNodes("D:\\" + file.filename().string())) {
    std::fprintf(stderr, "catalog_bench: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
