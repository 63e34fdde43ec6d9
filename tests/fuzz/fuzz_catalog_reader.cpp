// Fuzz target: any bytes as a catalogue file on a drive, read under a small heap budget. The
// reader may stop with an error or on memory but never crash or read out of bounds, and it
// needs no keyboard (it shows nothing); what it builds keeps the tree's shape; a tree read
// cleanly writes, reads and writes again to the same bytes; the careful road alone reads the
// same tree as the fast one, each node on the same line of the file (the lines ascending); and
// discarding it gives every charged byte back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
// Room for a couple of hundred nodes above the reader's 322-byte reserve.
constexpr int64_t kBudget = 322 + 200 * kNodeHeapBytes + 40 * kCommentHeapBytes;

void Setup() {
  if (hostDir.empty()) hostDir = fuzz::MakeScratchDir("cat");
}

// Checks links, names and depth; returns the number of nodes.
size_t CheckShape(const CatalogNode* parent, int depth) {
  size_t n = 0;
  for (const CatalogNode* p = parent->child; p != nullptr; p = p->next) {
    if (p->parent != parent || depth > 3 || p->name.length > 12) std::abort();
    // Only listings, the children of volumes, carry comments longer than a user's.
    const size_t longest = depth == 2 ? kMaxListingPath : kMaxComment;
    if (p->comment != nullptr && p->comment->View().size() > longest) std::abort();
    n += 1 + CheckShape(p, depth + 1);
  }
  return n;
}

// Every field of every node, depth first.
std::string Describe(const CatalogNode* parent) {
  std::string out;
  for (const CatalogNode* p = parent->child; p != nullptr; p = p->next) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d %u %a %d ", p->diskNumber, p->attr, p->bytes, p->stamp);
    out += numbers + p->Category() + "|" + p->Name() + "|" + (p->comment ? "[" + p->CommentText() + "]" : "-") + "\n";
    if (p->child) out += "{" + Describe(p) + "}";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FreshDrive('D', hostDir, kBudget);
  NewCatalog();
  const int64_t empty = HeapFree();

  fuzz::WriteHostFile(hostDir, "FUZZ.CAT", data, size);
  std::vector<NodeAtLine> fastLines, carefulLines;
  const CatalogReadResult fast = ReadCatalogNodesNotingLines("D:\\FUZZ.CAT", NodeLineRoads::kFastFirst, fastLines);
  if (!fast) std::abort();
  for (size_t i = 1; i < fastLines.size(); ++i)
    if (fastLines[i].line <= fastLines[i - 1].line) std::abort();
  if (fuzz::ReadHostFile(hostDir, "FUZZ.CAT").size() != size) std::abort();
  size_t nodes = CheckShape(catalog.root, 1);
  if (nodes > size / 2 + 1) std::abort();  // every node takes at least a line of its own
  // The careful road alone reads the same tree and stops on the same error.
  const std::string tree = Describe(catalog.root);
  NewCatalog();
  const CatalogReadResult careful = ReadCatalogNodesNotingLines("D:\\FUZZ.CAT", NodeLineRoads::kCarefulOnly, carefulLines);
  if (careful.ioCode != fast.ioCode || careful.memoryLow != fast.memoryLow || careful.nodesRead != fast.nodesRead ||
      Describe(catalog.root) != tree || carefulLines.size() != fastLines.size())
    std::abort();
  for (size_t i = 0; i < fastLines.size(); ++i)
    if (carefulLines[i].line != fastLines[i].line) std::abort();

  const bool clean = !catalog.catalogIoError && !catalog.memoryLow;
  std::string once;
  if (clean) {
    if (!WriteCatalogNodes("D:\\ONE.CAT")) std::abort();
    once = fuzz::ReadHostFile(hostDir, "ONE.CAT");
  }
  NewCatalog();
  if (HeapFree() != empty) std::abort();
  if (clean) {
    HeapSetBudget(kDefaultHeapBytes);
    NewCatalog();
    const int64_t before = HeapFree();
    if (!ReadCatalogNodes("D:\\ONE.CAT") || catalog.catalogIoError) std::abort();
    if (!WriteCatalogNodes("D:\\TWO.CAT")) std::abort();
    if (fuzz::ReadHostFile(hostDir, "TWO.CAT") != once) std::abort();
    NewCatalog();
    if (HeapFree() != before) std::abort();
  }
  return 0;
}
