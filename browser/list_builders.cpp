#include "browser/list_builders.h"

#include "browser/view_filter.h"

namespace {

// Calls visit on every entry of every listing of every volume, in the order the lists hold.
template <typename Visit>
void ForEachEntry(Visit&& visit) {
  if (!catalog.root) return;
  for (const CatalogNode* volume = catalog.root->child; volume; volume = volume->next)
    for (const CatalogNode* listing = volume->child; listing; listing = listing->next)
      for (CatalogNode* entry = listing->child; entry; entry = entry->next) visit(entry);
}

// Allocates a list of count entries and fills it with the nodes the walk hands over, never
// past count; should the tree give fewer than were counted, the list holds only those.
template <typename Walk>
bool Fill(uint32_t count, NodeList& list, Walk&& walk) {
  if (!list.Allocate(count)) return false;
  uint32_t filled = 0;
  walk([&](CatalogNode* node) {
    if (filled < count) list[++filled] = node;
  });
  list.count = filled;
  return true;
}

}  // namespace

uint32_t CountListed(const CatalogNode* node) {
  if (!node) return 0;
  ViewFilter filter;
  uint32_t n = 0;
  for (const CatalogNode* p = node->child; p; p = p->next)
    if (filter.Shows(*p)) ++n;
  filter.LeaveLastMask();
  return n;
}

bool BuildListed(const CatalogNode* node, uint32_t count, NodeList& list) {
  return Fill(count, list, [node](auto&& take) {
    if (!node) return;
    ViewFilter filter;
    for (CatalogNode* p = node->child; p; p = p->next)
      if (filter.Shows(*p)) take(p);
    filter.LeaveLastMask();
  });
}

uint32_t CountAllListed() {
  ViewFilter filter;
  uint32_t n = 0;
  ForEachEntry([&](const CatalogNode* entry) {
    if (filter.Shows(*entry)) ++n;
  });
  filter.LeaveLastMask();
  return n;
}

bool BuildAllListed(uint32_t count, NodeList& list) {
  return Fill(count, list, [](auto&& take) {
    ViewFilter filter;
    ForEachEntry([&](CatalogNode* entry) {
      if (filter.Shows(*entry)) take(entry);
    });
    filter.LeaveLastMask();
  });
}

uint32_t CountEveryEntry() {
  uint32_t n = 0;
  ForEachEntry([&](const CatalogNode*) { ++n; });
  return n;
}

bool BuildEveryEntry(uint32_t count, NodeList& list) {
  return Fill(count, list, [](auto&& take) { ForEachEntry(take); });
}

uint32_t CountCategory(std::string_view category) {
  uint32_t n = 0;
  ForEachEntry([&](const CatalogNode* entry) {
    if (SameCategory(*entry, category)) ++n;
  });
  return n;
}

bool BuildCategoryList(uint32_t count, std::string_view category, NodeList& list) {
  return Fill(count, list, [category](auto&& take) {
    ForEachEntry([&](CatalogNode* entry) {
      if (SameCategory(*entry, category)) take(entry);
    });
  });
}
