// The real-name store: entries sorted by node number over one buffer of name bytes.
#include "catalog/real_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "catalog/catalog_node.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace real_names {
namespace {

// A name: its node and where its bytes end in the buffer (they begin where the name before
// them ends), 8 bytes in all.
struct Entry {
  uint32_t node;
  uint32_t end;
};

// A growable array of plain items on malloc and realloc: a large one grows and shrinks by
// moving its pages (the system remaps them), never by copying its bytes, so a store of tens
// of megabytes filled one name at a time costs about what it holds, and no more afterwards.
// From this size on a buffer is worth large pages.
constexpr size_t kLargeBytes = size_t{4} << 20;

template <typename T>
class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() { std::free(data_); }
  void Swap(Buffer& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  size_t MemoryBytes() const { return capacity_ * sizeof(T); }

  void Reserve(size_t n) {
    if (n > capacity_) Reallocate(n);
  }
  void Append(const T* items, size_t n) {
    if (size_ + n > capacity_) Reallocate(std::max({size_ + n, capacity_ * 2, 4096 / sizeof(T)}));
    if (n) std::memcpy(data_ + size_, items, n * sizeof(T));
    size_ += n;
  }
  void Push(const T& item) { Append(&item, 1); }
  void ShrinkToFit() {
    if (size_ < capacity_) Reallocate(size_);
  }

 private:
  void Reallocate(size_t n) {
    const bool grows = n > capacity_;
    if (n == 0) {
      std::free(data_);
      data_ = nullptr;
    } else {
      void* moved = std::realloc(data_, n * sizeof(T));
      if (!moved) std::abort();  // the host is out of memory: nothing sensible is left to do
      data_ = static_cast<T*>(moved);
    }
    capacity_ = n;
    if (grows && n * sizeof(T) >= kLargeBytes) AskLargePages();
  }

  // A buffer of megabytes (a read's batch of a million names) on large pages: filling it costs a
  // few dozen page faults instead of thousands. Only its whole pages inside it are asked for.
  void AskLargePages() const {
#ifdef MADV_HUGEPAGE
    // Pages of 4 KiB, as where large pages are to be had; where pages are larger the advice is
    // refused, and the buffer stays as it is.
    constexpr uintptr_t page = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data_) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(data_ + capacity_) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

struct Store {
  // Filed names, by node number, their bytes in the same order in `bytes`.
  Buffer<Entry> filed;
  Buffer<char> bytes;
  // Names set since the store was last filed, in the order they came.
  Buffer<Entry> added;
  Buffer<char> addedBytes;
  // One bit a node number: the node has a real name now. A filed entry whose bit is clear is
  // stale (forgotten), and an added one is newer than a filed one of the same node.
  std::vector<uint64_t> named;
  size_t count = 0;
  size_t stale = 0;
  // Where the last lookup found its name: lookups in the order of the tree (a write, a list
  // drawn) find the next one beside it.
  size_t hint = 0;
};

std::string_view NameIn(const Buffer<char>& bytes, uint32_t begin, uint32_t end) {
  return {bytes.begin() + begin, end - begin};
}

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

uint32_t Begin(const Buffer<Entry>& entries, size_t i) { return i == 0 ? 0 : entries[i - 1].end; }

// Files the added names in and drops the stale ones: one pass over the store. Names added in
// the order of their nodes to an empty store (a read of the catalogue gives them so) become the
// filed ones as they are.
void File(Store& s) {
  if (s.added.Empty() && s.stale == 0) return;
  const bool ascending = std::adjacent_find(s.added.begin(), s.added.end(), [](const Entry& a, const Entry& b) {
                           return a.node >= b.node;
                         }) == s.added.end();
  if (ascending && s.filed.Empty() && s.stale == 0) {
    s.filed.Swap(s.added);
    s.bytes.Swap(s.addedBytes);
    s.filed.ShrinkToFit();
    s.bytes.ShrinkToFit();
    return;
  }
  const bool inOrder = std::is_sorted(s.added.begin(), s.added.end(),
                                      [](const Entry& a, const Entry& b) { return a.node < b.node; });
  std::vector<uint32_t> order(inOrder ? 0 : s.added.Size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return s.added[a].node < s.added[b].node; });
  const auto at = [&](size_t i) { return inOrder ? static_cast<uint32_t>(i) : order[i]; };
  Buffer<Entry> filed;
  filed.Reserve(s.count);
  Buffer<char> bytes;
  size_t size = 0;
  for (size_t i = 0; i < s.filed.Size(); ++i) size += s.filed[i].end - Begin(s.filed, i);
  bytes.Reserve(size + s.addedBytes.Size());
  auto put = [&](uint32_t node, std::string_view name) {
    bytes.Append(name.data(), name.size());
    filed.Push({node, static_cast<uint32_t>(bytes.Size())});
  };
  size_t f = 0;
  size_t a = 0;
  while (f < s.filed.Size() || a < s.added.Size()) {
    // The newest added name of the next node among the added ones.
    uint32_t addedNode = UINT32_MAX;
    size_t last = a;
    if (a < s.added.Size()) {
      addedNode = s.added[at(a)].node;
      while (last + 1 < s.added.Size() && s.added[at(last + 1)].node == addedNode) ++last;
    }
    const uint32_t filedNode = f < s.filed.Size() ? s.filed[f].node : UINT32_MAX;
    if (filedNode < addedNode) {
      if (Bit(s, filedNode)) put(filedNode, NameIn(s.bytes, Begin(s.filed, f), s.filed[f].end));
      ++f;
      continue;
    }
    if (filedNode == addedNode) ++f;  // the added name is newer
    if (Bit(s, addedNode)) {
      const uint32_t k = at(last);
      put(addedNode, NameIn(s.addedBytes, Begin(s.added, k), s.added[k].end));
    }
    a = last + 1;
  }
  filed.ShrinkToFit();
  bytes.ShrinkToFit();
  s.filed.Swap(filed);
  s.bytes.Swap(bytes);
  Buffer<Entry>().Swap(s.added);
  Buffer<char>().Swap(s.addedBytes);
  s.stale = 0;
  s.hint = 0;
}

// The filed entry of node number n, or -1.
long FindFiled(Store& s, uint32_t n) {
  const size_t h = s.hint;
  if (h < s.filed.Size() && s.filed[h].node <= n) {
    if (s.filed[h].node == n) return static_cast<long>(h);
    if (h + 1 < s.filed.Size() && s.filed[h + 1].node == n) return static_cast<long>(s.hint = h + 1);
  }
  const Entry* it = std::lower_bound(s.filed.begin(), s.filed.end(), n,
                                     [](const Entry& e, uint32_t node) { return e.node < node; });
  if (it == s.filed.end() || it->node != n) return -1;
  s.hint = static_cast<size_t>(it - s.filed.begin());
  return static_cast<long>(s.hint);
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
  return NameIn(s.bytes, Begin(s.filed, static_cast<size_t>(i)), s.filed[static_cast<size_t>(i)].end);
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
  if (s.bytes.Size() + s.addedBytes.Size() + name.size() > UINT32_MAX) return;
  if (Bit(s, n)) {
    ++s.stale;  // the older name is dropped when the store is filed
  } else {
    SetBit(s, n, true);
    ++s.count;
  }
  s.addedBytes.Append(name.data(), name.size());
  s.added.Push({n, static_cast<uint32_t>(s.addedBytes.Size())});
}

void Reserve(size_t names, size_t bytes) {
  Store& s = TheStore();
  s.added.Reserve(s.added.Size() + names);
  s.addedBytes.Reserve(s.addedBytes.Size() + bytes);
}

struct Batch::Parts {
  Buffer<Entry> entries;  // the numbers are the gatherer's until they are made the nodes'
  Buffer<char> bytes;
};

Batch::Batch() : parts_(std::make_unique<Parts>()) {}
Batch::~Batch() = default;

void Batch::Reserve(size_t names, size_t bytes) {
  parts_->entries.Reserve(parts_->entries.Size() + names);
  parts_->bytes.Reserve(parts_->bytes.Size() + bytes);
}

bool Batch::Add(uint32_t number, std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || parts_->bytes.Size() + name.size() > UINT32_MAX) return false;
  parts_->bytes.Append(name.data(), name.size());
  parts_->entries.Push({number, static_cast<uint32_t>(parts_->bytes.Size())});
  return true;
}

size_t Batch::Size() const { return parts_->entries.Size(); }
uint32_t Batch::Number(size_t i) const { return parts_->entries[i].node; }
void Batch::Renumber(size_t i, uint32_t number) { parts_->entries[i].node = number; }

void Batch::Clear() {
  Buffer<Entry>().Swap(parts_->entries);
  Buffer<char>().Swap(parts_->bytes);
}

void Take(Batch& batch) {
  Store& s = TheStore();
  Buffer<Entry>& entries = batch.parts_->entries;
  Buffer<char>& bytes = batch.parts_->bytes;
  if (!s.added.Empty() || !s.addedBytes.Empty() || s.bytes.Size() + bytes.Size() > UINT32_MAX) {
    // Names waiting already: added after them, one by one.
    for (size_t i = 0; i < entries.Size(); ++i)
      Set(node_storage::At(entries[i].node), NameIn(bytes, Begin(entries, i), entries[i].end));
  } else {
    // What Set would note of each name; the batch's buffers become the waiting ones as they are.
    for (const Entry& e : entries) {
      if (Bit(s, e.node)) {
        ++s.stale;
      } else {
        SetBit(s, e.node, true);
        ++s.count;
      }
    }
    s.added.Swap(entries);
    s.addedBytes.Swap(bytes);
  }
  batch.Clear();
}

void Forget(const CatalogNode* node) {
  if (!Has(node)) return;
  Store& s = TheStore();
  SetBit(s, node_storage::NumberOf(node), false);
  --s.count;
  ++s.stale;
  if (s.count == 0) {
    ForgetAll();
  } else if (s.stale > s.filed.Size() / 2 + 1024) {
    File(s);
  }
}

void ForgetAll() {
  // Given back whole: an emptied buffer would keep its room.
  Store& s = TheStore();
  Buffer<Entry>().Swap(s.filed);
  Buffer<char>().Swap(s.bytes);
  Buffer<Entry>().Swap(s.added);
  Buffer<char>().Swap(s.addedBytes);
  std::vector<uint64_t>().swap(s.named);
  s.count = s.stale = s.hint = 0;
}

size_t Count() { return TheStore().count; }

size_t MemoryBytes() {
  const Store& s = TheStore();
  return s.filed.MemoryBytes() + s.bytes.MemoryBytes() + s.added.MemoryBytes() + s.addedBytes.MemoryBytes() +
         s.named.capacity() * sizeof(uint64_t);
}

void ForEach(const std::function<void(uint32_t nodeNumber, std::string_view name)>& visit) {
  Store& s = TheStore();
  if (s.count == 0) return;
  File(s);
  for (size_t i = 0; i < s.filed.Size(); ++i) visit(s.filed[i].node, NameIn(s.bytes, Begin(s.filed, i), s.filed[i].end));
}

}  // namespace real_names
