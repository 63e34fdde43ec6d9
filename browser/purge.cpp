/*
 * Gathers the list's removed nodes, orders their parents deepest first, then unlinks and frees the
 * nodes one parent at a time. The sorted pointers serve both to drop duplicates and to look nodes
 * up during each walk. Depths are read before anything is freed, while the parent links still
 * hold.
 */
#include "browser/purge.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int Depth(const CatalogNode* node) {
  int depth = 0;
  for (const CatalogNode* p = node->parent; p; p = p->parent) ++depth;
  return depth;
}

}  // namespace

uint32_t FreeRemovedEntries(const NodeList& list) {
  std::vector<CatalogNode*> doomed;
  for (uint32_t i = 1; i <= list.count; ++i)
    if (list[i] && IsRemoved(*list[i])) doomed.push_back(list[i]);
  if (doomed.empty()) return 0;
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  const auto isDoomed = [&doomed](CatalogNode* node) {
    return std::binary_search(doomed.begin(), doomed.end(), node);
  };

  // Deepest first, so an entry is gone before a removed node above it takes the rest with it;
  // then by parent, so each parent's chain is walked once for all of its doomed children.
  std::vector<std::pair<int, CatalogNode*>> parents;
  parents.reserve(doomed.size());
  // Negated, so the ascending sort puts depth 3 (-3) before depth 1 (-1).
  for (CatalogNode* node : doomed) parents.emplace_back(-Depth(node), node->parent);
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());

  uint32_t freed = 0;
  for (const auto& [negativeDepth, parent] : parents) {
    (void)negativeDepth;
    std::vector<CatalogNode*> unlinked;
    if (parent) {
      CatalogNode* previous = nullptr;
      for (CatalogNode* p = parent->child; p;) {
        CatalogNode* following = p->next;
        if (IsRemoved(*p) && isDoomed(p)) {
          // previous stays on the last kept node: with B and C doomed in A, B, C, A ends the
          // chain.
          if (previous) previous->next = following; else parent->child = following;
          unlinked.push_back(p);
        } else {
          previous = p;
        }
        p = following;
      }
    } else {
      // Parentless nodes have depth 0, so this group comes last.
      for (CatalogNode* node : doomed)
        if (!node->parent) unlinked.push_back(node);
    }
    for (CatalogNode* node : unlinked) {
      node->parent = nullptr;
      node->next = nullptr;
      FreeSubtree(node);
      ++freed;
    }
  }
  return freed;
}
