#pragma once
// Storage for catalogue nodes: 48-byte records carved from blocks of 4 MiB and recycled through
// a free list, so a million-node catalogue costs little more than the records themselves and
// freeing it is one pass with no per-node system allocation. Each node has a number (its place
// in the pool), which is what the links between nodes hold.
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
  void Grow();
  void ReleaseBlocks();
  void KeepFirstBlock();

  std::vector<char*> blocks_;
  uint32_t freeList_ = 0;    // number of the first free node, 0 when none
  uint32_t unusedInLast_ = 0;  // nodes of the newest block never handed out yet
  size_t live_ = 0;
};

NodePool& TheNodePool();
