#include "catalog/node_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

static_assert(sizeof(CatalogNode) == 48, "catalogue nodes are 48-byte records");

NodePool::~NodePool() { ReleaseBlocks(); }

namespace {

// A free node holds the number of the next free one where its record begins.
uint32_t& NextFree(CatalogNode* node) { return *reinterpret_cast<uint32_t*>(node); }

}  // namespace

void NodePool::Grow() {
  void* memory = std::aligned_alloc(node_storage::kBlockBytes, node_storage::kBlockBytes);
  if (!memory) std::abort();  // the host is out of memory: nothing sensible is left to do
  char* block = static_cast<char*>(memory);
#ifdef MADV_HUGEPAGE
  // Large pages make filling millions of records a few hundred page faults instead of tens of
  // thousands; the first block is spared, so a small catalogue starts without clearing 2 MiB.
  if (!blocks_.empty()) madvise(block, node_storage::kBlockBytes, MADV_HUGEPAGE);
#endif
  const uint32_t number = static_cast<uint32_t>(blocks_.size());
  std::memcpy(block, &number, sizeof number);
  blocks_.push_back(block);
  node_storage::blocks = blocks_.data();
  unusedInLast_ = node_storage::kBlockNodes;
}

CatalogNode* NodePool::Take() {
  CatalogNode* slot;
  if (freeList_ != 0) {
    slot = node_storage::At(freeList_);
    freeList_ = NextFree(slot);
  } else {
    if (unusedInLast_ == 0) Grow();
    // The newest block is handed out in order.
    slot = reinterpret_cast<CatalogNode*>(blocks_.back() + node_storage::kHeaderBytes) +
           (node_storage::kBlockNodes - unusedInLast_);
    --unusedInLast_;
  }
  ++live_;
  return new (slot) CatalogNode();
}

void NodePool::Give(CatalogNode* node) {
  const uint32_t number = node_storage::NumberOf(node);
  node->~CatalogNode();
  NextFree(node) = freeList_;
  freeList_ = number;
  // An empty pool hands its memory back (all but one block, so a lone node taken and given
  // back in a loop does not churn), and discarding a large catalogue shrinks the process.
  if (--live_ == 0) KeepFirstBlock();
}

void NodePool::KeepFirstBlock() {
  for (size_t i = 1; i < blocks_.size(); ++i) std::free(blocks_[i]);
  if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
  node_storage::blocks = blocks_.data();
  freeList_ = 0;
  unusedInLast_ = blocks_.empty() ? 0 : node_storage::kBlockNodes;
}

void NodePool::ReleaseBlocks() {
  for (char* block : blocks_) std::free(block);
  blocks_.clear();
  node_storage::blocks = nullptr;
  freeList_ = 0;
  unusedInLast_ = 0;
}

NodePool& TheNodePool() {
  // Never destroyed: nodes may still be live while other globals are torn down at exit.
  static NodePool* pool = new NodePool();
  return *pool;
}
