// The real-name store: entries sorted by node number over one buffer of name bytes.
#include "catalog/real_names.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "catalog/catalog_node.h"

namespace real_names {
namespace {

// A name: its node and where its bytes end in the buffer (they begin where the name before
// them ends), 8 bytes in all.
struct Entry {
  uint32_t node;
  uint32_t end;
};

struct Store {
  // Filed names, by node number, their bytes in the same order in `bytes`.
  std::vector<Entry> filed;
  std::string bytes;
  // Names set since the store was last filed, in the order they came.
  std::vector<Entry> added;
  std::string addedBytes;
  // One bit a node number: the node has a real name now. A filed entry whose bit is clear is
  // stale (forgotten), and an added one is newer than a filed one of the same node.
  std::vector<uint64_t> named;
  size_t count = 0;
  size_t stale = 0;
};

Store& TheStore() {
  // Never destroyed: nodes may still be freed while other globals are torn down at exit.
  static Store* store = new Store();
  return *store;
}

bool Bit(const Store& s, uint32_t n) {
  const size_t word = n / 64;
  return word < s.named.size() && (s.named[word] >> (n % 64) & 1);
}

void SetBit(Store& s, uint32_t n, bool on) {
  const size_t word = n / 64;
  if (word >= s.named.size()) {
    if (!on) return;
    s.named.resize(std::max<size_t>(word + 1, s.named.size() * 2), 0);
  }
  if (on) {
    s.named[word] |= uint64_t{1} << (n % 64);
  } else {
    s.named[word] &= ~(uint64_t{1} << (n % 64));
  }
}

uint32_t Begin(const std::vector<Entry>& entries, size_t i) { return i == 0 ? 0 : entries[i - 1].end; }

// Files the added names in and drops the stale ones: one pass over the store.
void File(Store& s) {
  if (s.added.empty() && s.stale == 0) return;
  std::vector<uint32_t> order(s.added.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return s.added[a].node < s.added[b].node; });
  std::vector<Entry> filed;
  filed.reserve(s.count);
  std::string bytes;
  size_t size = 0;
  for (size_t i = 0; i < s.filed.size(); ++i) size += s.filed[i].end - Begin(s.filed, i);
  bytes.reserve(size + s.addedBytes.size());
  auto put = [&](uint32_t node, std::string_view name) {
    bytes.append(name);
    filed.push_back({node, static_cast<uint32_t>(bytes.size())});
  };
  size_t f = 0;
  size_t a = 0;
  while (f < s.filed.size() || a < order.size()) {
    // The newest added name of the next node among the added ones.
    uint32_t addedNode = UINT32_MAX;
    size_t last = a;
    if (a < order.size()) {
      addedNode = s.added[order[a]].node;
      while (last + 1 < order.size() && s.added[order[last + 1]].node == addedNode) ++last;
    }
    const uint32_t filedNode = f < s.filed.size() ? s.filed[f].node : UINT32_MAX;
    if (filedNode < addedNode) {
      if (Bit(s, filedNode)) {
        put(filedNode, std::string_view(s.bytes).substr(Begin(s.filed, f), s.filed[f].end - Begin(s.filed, f)));
      }
      ++f;
      continue;
    }
    if (filedNode == addedNode) ++f;  // the added name is newer
    if (Bit(s, addedNode)) {
      const uint32_t k = order[last];
      const uint32_t begin = k == 0 ? 0 : s.added[k - 1].end;
      put(addedNode, std::string_view(s.addedBytes).substr(begin, s.added[k].end - begin));
    }
    a = last + 1;
  }
  s.filed.swap(filed);
  s.bytes.swap(bytes);
  std::vector<Entry>().swap(s.added);
  std::string().swap(s.addedBytes);
  s.stale = 0;
}

// The filed entry of node number n, or -1.
long FindFiled(const Store& s, uint32_t n) {
  auto it = std::lower_bound(s.filed.begin(), s.filed.end(), n,
                             [](const Entry& e, uint32_t node) { return e.node < node; });
  return it != s.filed.end() && it->node == n ? static_cast<long>(it - s.filed.begin()) : -1;
}

}  // namespace

bool Has(const CatalogNode* node) {
  const Store& s = TheStore();
  return s.count != 0 && node && Bit(s, node_storage::NumberOf(node));
}

std::string_view Of(const CatalogNode* node) {
  if (!Has(node)) return {};
  Store& s = TheStore();
  File(s);
  const long i = FindFiled(s, node_storage::NumberOf(node));
  if (i < 0) return {};
  const uint32_t begin = Begin(s.filed, static_cast<size_t>(i));
  return std::string_view(s.bytes).substr(begin, s.filed[static_cast<size_t>(i)].end - begin);
}

void Set(const CatalogNode* node, std::string_view name) {
  if (!node) return;
  if (name.empty()) {
    Forget(node);
    return;
  }
  if (name.size() > kMaxNameBytes) return;
  Store& s = TheStore();
  const uint32_t n = node_storage::NumberOf(node);
  // The names' bytes are counted in 32 bits; a store of 4 GiB of names takes no more.
  if (s.bytes.size() + s.addedBytes.size() + name.size() > UINT32_MAX) return;
  if (Bit(s, n)) {
    ++s.stale;  // the older name is dropped when the store is filed
  } else {
    SetBit(s, n, true);
    ++s.count;
  }
  s.addedBytes.append(name);
  s.added.push_back({n, static_cast<uint32_t>(s.addedBytes.size())});
}

void Forget(const CatalogNode* node) {
  if (!Has(node)) return;
  Store& s = TheStore();
  SetBit(s, node_storage::NumberOf(node), false);
  --s.count;
  ++s.stale;
  if (s.count == 0) {
    ForgetAll();
  } else if (s.stale > s.filed.size() / 2 + 1024) {
    File(s);
  }
}

void ForgetAll() {
  // Swapped out, not assigned: a string assigned an empty one keeps its room.
  Store empty;
  std::swap(TheStore(), empty);
}

size_t Count() { return TheStore().count; }

size_t MemoryBytes() {
  const Store& s = TheStore();
  // A string's own room for a short text is no allocation.
  auto heap = [](const std::string& text) { return text.capacity() > std::string().capacity() ? text.capacity() : 0; };
  return s.filed.capacity() * sizeof(Entry) + heap(s.bytes) + s.added.capacity() * sizeof(Entry) +
         heap(s.addedBytes) + s.named.capacity() * sizeof(uint64_t);
}

void ForEach(const std::function<void(uint32_t nodeNumber, std::string_view name)>& visit) {
  Store& s = TheStore();
  if (s.count == 0) return;
  File(s);
  for (size_t i = 0; i < s.filed.size(); ++i) {
    const uint32_t begin = Begin(s.filed, i);
    visit(s.filed[i].node, std::string_view(s.bytes).substr(begin, s.filed[i].end - begin));
  }
}

}  // namespace real_names
