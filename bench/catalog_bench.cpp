// Writes a catalogue file of the shape of a large catalogue for the catalogue benchmarks: volumes
// of 100 listings of 99 entries (1,000,100 nodes for 100 volumes), a comment on every 50th entry.
// With "names", every entry and volume has a long real name too (a long host name of today),
// written to the catalogue's companion file, and the memory the tree takes is told: the bytes a
// node without the real names and with them, against the names' own bytes and 8 more a name.
//   catalog_bench FILE VOLUMES [names]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/run/heap.h"

namespace {

// The resident bytes of this process now.
double ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// A long real name for every entry and volume: the kind a disk of today holds.
size_t NameEveryNode(const CatalogNode* parent, size_t& named) {
  size_t bytes = 0;
  char name[96];
  for (CatalogNode* p = parent->child; p; p = p->next) {
    if (!p->name.View().empty()) {
      const int n = std::snprintf(name, sizeof name, "%s, the real name of a file of today %u.text",
                                  p->Name().c_str(), static_cast<unsigned>(named));
      real_names::Set(p, std::string_view(name, static_cast<size_t>(n)));
      bytes += static_cast<size_t>(n);
      ++named;
    }
    bytes += NameEveryNode(p, named);
  }
  return bytes;
}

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
  const bool names = argc == 4 && std::strcmp(argv[3], "names") == 0;
  if (argc != 3 && !names) {
    std::fprintf(stderr, "usage: catalog_bench FILE VOLUMES [names]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path file = fs::absolute(argv[1]);
  MapDrive('D', file.parent_path().string());
  HeapSetBudget(int64_t{1} << 40);
  NewCatalog();
  const double empty = ResidentBytes();
  BuildTree(std::atoi(argv[2]));
  if (names) {
    const double plain = ResidentBytes();
    size_t nodes = 0;
    for (const CatalogNode* v = catalog.root->child; v; v = v->next)
      for (const CatalogNode* l = v->child; l; l = l->next)
        for (const CatalogNode* e = l->child; e; e = e->next) ++nodes;
    nodes += 101 * static_cast<size_t>(std::atoi(argv[2]));  // the volumes and their listings
    size_t named = 0;
    const size_t nameBytes = NameEveryNode(catalog.root, named);
    real_names::Of(catalog.root->child);  // the names filed in, as the first lookup does
    const double withNames = ResidentBytes();
    std::printf("resident bytes a node without real names (%zu nodes): %.1f\n", nodes, (plain - empty) / nodes);
    std::printf("resident bytes a node with real names on %zu of them: %.1f\n", named, (withNames - empty) / nodes);
    const double limit = static_cast<double>(nameBytes) / named + 8;
    std::printf("bytes a named node in the store: %.1f, its name's own bytes and 8: %.1f: ratio %.2f\n",
                static_cast<double>(real_names::MemoryBytes()) / named, limit,
                static_cast<double>(real_names::MemoryBytes()) / named / limit);
  }
  if (!WriteCatalogNodes("D:\\" + file.filename().string())) {
    std::fprintf(stderr, "catalog_bench: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
