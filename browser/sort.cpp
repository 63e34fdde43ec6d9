#include "browser/sort.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "browser/sort_fields.h"
#include "browser/sort_keys.h"

namespace {

// The Shell sort as the user's order is defined, on the list itself, for what compact keys
// cannot rank: a size that is not a number compares neither less, equal nor greater.
void ShellSortByEntryAfter(NodeList& list, SortField field, SortOrder order) {
  const uint32_t n = list.count;
  for (uint32_t gap = n / 2; gap > 0; gap /= 2) {
    for (uint32_t i = 1; i + gap <= n; ++i) {
      if (!EntryAfter(list[i], list[i + gap], field, order)) continue;
      uint32_t j = i;
      do {
        std::swap(list[j], list[j + gap]);
        if (j <= gap) break;
        j -= gap;
      } while (EntryAfter(list[j], list[j + gap], field, order));
    }
  }
}

// Less-than on compact keys; a key longer than the record (the path's) goes back to the
// entries only when its first 24 bytes tie and a side is longer.
struct KeyLess {
  const NodeList& list;
  const SortFieldRow& row;
  int Compare(const CompactKey& a, const CompactKey& b) const {
    for (int w = 0; w < 3; ++w)
      if (a.word[w] != b.word[w]) return a.word[w] < b.word[w] ? -1 : 1;
    if (a.length <= KeyBytes::kKeyBytes && b.length <= KeyBytes::kKeyBytes)
      return a.length < b.length ? -1 : a.length > b.length;
    return row.compare(*list[a.index + 1], *list[b.index + 1]);
  }
  bool operator()(const CompactKey& a, const CompactKey& b) const { return Compare(a, b) < 0; }
};

uint64_t RankOf(uint64_t ranked) { return ranked >> 32; }

// Finishes a pass by sorting every chain of the gap (the places i, i + gap, i + 2 gap ...)
// with a stable library sort.
void StableSortChains(std::vector<uint64_t>& a, size_t gap) {
  const auto byRank = [](uint64_t x, uint64_t y) { return RankOf(x) < RankOf(y); };
  if (gap == 1) {
    std::stable_sort(a.begin(), a.end(), byRank);
    return;
  }
  std::vector<uint64_t> chain;
  for (size_t first = 0; first < gap && first < a.size(); ++first) {
    chain.clear();
    for (size_t i = first; i < a.size(); i += gap) chain.push_back(a[i]);
    std::stable_sort(chain.begin(), chain.end(), byRank);
    for (size_t i = first, k = 0; i < a.size(); i += gap) a[i] = chain[k++];
  }
}

// Shell sort over rank << 32 | position, comparing ranks alone. The comparisons are the ones
// EntryAfter would make (a rank is greater exactly when the key is), so the moves are the
// same; moving the held entry back instead of exchanging at each step ends the same way.
// A pass is an insertion sort of each chain of its gap, and insertion sort is stable, so a
// pass ends exactly as a stable sort of each chain would leave it, from any point on: a pass
// that has moved more than a few times the list's length (the halved gaps meet inputs that
// make them quadratic) is finished that way instead.
void ShellSortRanks(std::vector<uint64_t>& a) {
  const size_t n = a.size();
  const size_t budget = 16 * n + 1024;
  for (size_t gap = n / 2; gap > 0; gap /= 2) {
    size_t moves = 0;
    for (size_t i = 0; i + gap < n; ++i) {
      const uint64_t held = a[i + gap];
      const uint64_t rank = RankOf(held);
      if (RankOf(a[i]) <= rank) continue;
      size_t at = i + gap;
      do {
        a[at] = a[at - gap];
        at -= gap;
        ++moves;
      } while (at >= gap && RankOf(a[at - gap]) > rank);
      a[at] = held;
      if (moves > budget) {
        StableSortChains(a, gap);
        break;
      }
    }
  }
}

}  // namespace

bool EntryAfter(const CatalogNode* a, const CatalogNode* b, SortField field, SortOrder order) {
  const SortFieldRow* row = SortFieldOf(field);
  if (!row) return false;
  if (order == SortOrder::kDescending) std::swap(a, b);
  const int c = row->compare(*a, *b);
  return c > 0 || (c == 0 && row->namesBreakTies && CompareTexts(a->name.View(), b->name.View()) > 0);
}

void SortList(NodeList& list, SortField field, SortOrder order) {
  const uint32_t n = list.count;
  const SortFieldRow* row = SortFieldOf(field);
  if (n < 2 || !row) return;  // no exchange would happen
  if (row->unranked) {
    for (uint32_t i = 1; i <= n; ++i) {
      if (row->unranked(*list[i])) {
        ShellSortByEntryAfter(list, field, order);
        return;
      }
    }
  }

  // Rank the keys with one library sort: equal keys get equal ranks.
  std::vector<CompactKey> keys(n);
  for (uint32_t i = 0; i < n; ++i) keys[i] = MakeCompactKey(*list[i + 1], *row, i);
  const KeyLess less{list, *row};
  std::sort(keys.begin(), keys.end(), less);
  std::vector<uint64_t> ranked(n);
  uint64_t rank = 0;
  for (uint32_t k = 0; k < n; ++k) {
    if (k > 0 && less.Compare(keys[k - 1], keys[k]) != 0) ++rank;
    ranked[keys[k].index] = rank << 32 | keys[k].index;
  }
  const bool descending = order == SortOrder::kDescending;
  const std::vector<CatalogNode*> old = [&] {
    std::vector<CatalogNode*> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = list[i + 1];
    return v;
  }();

  if (rank == n - 1) {
    // All keys differ: every correct sort gives this one order.
    for (uint32_t k = 0; k < n; ++k) list[k + 1] = old[keys[descending ? n - 1 - k : k].index];
    return;
  }
  std::vector<CompactKey>().swap(keys);
  if (descending)
    for (uint64_t& r : ranked) r = (rank - (r >> 32)) << 32 | (r & 0xFFFFFFFFu);
  ShellSortRanks(ranked);
  for (uint32_t i = 0; i < n; ++i) list[i + 1] = old[ranked[i] & 0xFFFFFFFFu];
}
