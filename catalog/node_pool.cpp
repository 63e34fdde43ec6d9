#include "catalog/node_pool.h"

#include <new>

static_assert(sizeof(CatalogNode) == 72, "catalogue nodes are 72-byte records");

NodePool::~NodePool() { ReleaseBlocks(); }

void NodePool::Grow() {
  blocks_.push_back(static_cast<Slot*>(::operator new(sizeof(Slot) * kBlockNodes)));
  unusedInLast_ = kBlockNodes;
}

CatalogNode* NodePool::Take() {
  Slot* slot;
  if (freeList_) {
    slot = freeList_;
    freeList_ = slot->nextFree;
  } else {
    if (unusedInLast_ == 0) Grow();
    slot = blocks_.back() + (kBlockNodes - unusedInLast_);
    --unusedInLast_;
  }
  ++live_;
  return new (slot->record) CatalogNode();
}

void NodePool::Give(CatalogNode* node) {
  node->~CatalogNode();
  Slot* slot = reinterpret_cast<Slot*>(node);
  slot->nextFree = freeList_;
  freeList_ = slot;
  // An empty pool hands its memory back (all but one block, so a lone node taken and given
  // back in a loop does not churn), and discarding a large catalogue shrinks the process.
  if (--live_ == 0) KeepFirstBlock();
}

void NodePool::KeepFirstBlock() {
  for (size_t i = 1; i < blocks_.size(); ++i) ::operator delete(blocks_[i]);
  if (blocks_.size() > 1) blocks_.resize(1);
  blocks_.shrink_to_fit();
  freeList_ = nullptr;
  unusedInLast_ = blocks_.empty() ? 0 : kBlockNodes;
}

void NodePool::ReleaseBlocks() {
  for (Slot* block : blocks_) ::operator delete(block);
  blocks_.clear();
  freeList_ = nullptr;
  unusedInLast_ = 0;
}

NodePool& TheNodePool() {
  // Never destroyed: nodes may still be live while other globals are torn down at exit.
  static NodePool* pool = new NodePool();
  return *pool;
}
