#include "catalog/node_pool.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

static_assert(sizeof(CatalogNode) == 72, "catalogue nodes are 72-byte records");

NodePool::~NodePool() { ReleaseBlocks(); }

namespace {
constexpr size_t kBlockAlign = size_t{2} << 20;
}  // namespace

void NodePool::Grow() {
  // Blocks aligned to the large page size and marked for large pages: filling a million
  // records then takes a few hundred page faults instead of tens of thousands.
  void* block = std::aligned_alloc(kBlockAlign, kBlockBytes);
  if (!block) std::abort();  // the host is out of memory: nothing sensible is left to do
#ifdef MADV_HUGEPAGE
  madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
  blocks_.push_back(static_cast<Slot*>(block));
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
  for (size_t i = 1; i < blocks_.size(); ++i) std::free(blocks_[i]);
  if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
  freeList_ = nullptr;
  unusedInLast_ = blocks_.empty() ? 0 : kBlockNodes;
}

void NodePool::ReleaseBlocks() {
  for (Slot* block : blocks_) std::free(block);
  blocks_.clear();
  freeList_ = nullptr;
  unusedInLast_ = 0;
}

NodePool& TheNodePool() {
  // Never destroyed: nodes may still be live while other globals are torn down at exit.
  static NodePool* pool = new NodePool();
  return *pool;
}
