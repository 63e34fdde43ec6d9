#pragma once
// Storage for catalogue nodes: fixed-size records carved from large blocks and recycled through
// a free list, so a million-node catalogue costs little more than the records themselves and
// freeing it is one pass with no per-node system allocation.
#include <cstddef>
#include <vector>

#include "catalog/catalog_node.h"

class NodePool {
 public:
  NodePool() = default;
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // A default-initialised node (links none, comment none).
  CatalogNode* Take();
  // Returns a node's record to the pool; its comment must already be freed.
  void Give(CatalogNode* node);
  size_t Live() const { return live_; }

 private:
  union Slot {
    Slot* nextFree;
    alignas(CatalogNode) unsigned char record[sizeof(CatalogNode)];
  };
  static constexpr size_t kBlockBytes = size_t{4} << 20;
  static constexpr size_t kBlockNodes = kBlockBytes / sizeof(Slot);
  void Grow();
  void ReleaseBlocks();
  void KeepFirstBlock();

  std::vector<Slot*> blocks_;
  Slot* freeList_ = nullptr;
  size_t unusedInLast_ = 0;  // slots of the newest block never handed out yet
  size_t live_ = 0;
};

NodePool& TheNodePool();
