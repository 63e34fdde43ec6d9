#pragma once
// The one catalogue of a run and the shared operations on its tree.
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "catalog/catalog_node.h"

struct Catalog {
  CatalogNode* root = nullptr;
  std::string fileName;  // up to 80
  bool changed = false;
  bool catalogIoError = false;
  bool memoryLow = false;
};

extern Catalog catalog;

// A counted list of node pointers, entries 1..count (index 0 unused), charged 4n+2 to the heap.
class NodeList {
 public:
  // Whether a list of count entries may be built to be shown: one byte more than its 4n+2 must
  // be free, so that a list never takes the last of the heap. The screens ask this before they
  // count on a list; Allocate, which they call next, asks only for the charge itself.
  static bool Fits(uint32_t count);
  // Refused (false, the list left empty) when 4n+2 is not less than the free heap; the caller
  // says so (NoMemoryNotice).
  bool Allocate(uint32_t count);
  void Free();
  uint32_t count = 0;
  CatalogNode*& operator[](uint32_t i) { return items_[i]; }
  CatalogNode* operator[](uint32_t i) const { return items_[i]; }

 private:
  std::vector<CatalogNode*> items_;
  uint32_t charged_ = 0;
};

// The report's counters: files, directories, volumes, and the files of each archive kind (the
// table of archive kinds says which counter counts which).
struct SummaryCounters {
  uint32_t files = 0, directories = 0, volumes = 0;
  uint32_t zip = 0, arc = 0, lzh = 0, pak = 0, zoo = 0, arj = 0;
};
extern SummaryCounters summaryCounters;
// The run state of the catalogue layer as the run starts: the counters 0, the mask buffer
// empty. The catalogue itself is made by NewCatalog.
void ResetCatalogRunState();

// Allocates a node (charged 55 bytes to the heap), comment none, links cleared.
CatalogNode* AllocateNode();
// Frees one node and its comment (no unlinking); FreeSubtree is the normal way.
void ReleaseNode(CatalogNode* node);

// An empty catalogue under settings.catalogFile in place of the one in memory. Freeing a large
// catalogue takes a moment: callers that show a screen say so first.
void NewCatalog();
void InsertSorted(CatalogNode* node, CatalogNode* parent);
// Links a whole batch under parent with the result of calling InsertSorted on each node in
// turn (when parent's children are in name order, as every builder keeps them), in
// O(n log n) instead of a walk per node: for directories of many thousands of files. The
// batch's order in `nodes` is not kept.
void InsertSortedAll(std::vector<CatalogNode*>& nodes, CatalogNode* parent);
void ClearLinks(CatalogNode* node);
void FreeSubtree(CatalogNode* node);
// Frees every removed entry among parent's children (with what lies below them) in one pass
// over the chain; freeing them one by one with FreeSubtree walks the chain for each.
void PurgeRemovedChildren(CatalogNode* parent);
CatalogNode* FindChild(const std::string& name, CatalogNode* parent);
CatalogNode* FindByPath(const std::string& path);
// The path the listing of a directory's or an archive's own contents has: the entry's listing
// path, "\" and its name (FindByPath finds that listing; a volume's path names none).
std::string ContentsPathOf(const CatalogNode& entry);
CatalogNode* FindVolume(int32_t& diskNumber, const std::string& name, CatalogNode* root);
void SummaryCounts(const NodeList& list);
