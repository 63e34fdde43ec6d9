#pragma once
// The real names of entries, kept beside the tree as VFAT keeps a long name beside its 8.3
// entry: the name a medium or an archive stores for an entry whose 8.3 name is not that name
// (a long host name, a Unicode name, a member's whole stored path). The node itself stays
// 48 bytes; an entry without a real name costs nothing here, one with a real name its bytes
// and 8 more. The names are bytes as the source stores them (UTF-8 where it says so).
//
// Set is cheap and may be called for thousands of nodes in a row (a scan, a read); the first
// lookup after a batch of Sets files the batch in, in time linear in the store.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

struct CatalogNode;

namespace real_names {

// The longest real name kept: a ZIP member's stored path of 65535 CP437 bytes as UTF-8 (three
// bytes a character at most). A longer one is no name any source stores, and is not kept.
constexpr size_t kMaxNameBytes = 3 * 65535;

// The real name of node, empty when it has none.
std::string_view Of(const CatalogNode* node);
bool Has(const CatalogNode* node);
// Gives node a real name in place of the one it had; an empty name takes it away, and one
// longer than kMaxNameBytes is not kept (the node keeps the name it had).
void Set(const CatalogNode* node, std::string_view name);
// Room for a batch of about this many names of at most this many bytes in all, set next: a
// large batch then costs no more than its names (the room not filled is given back when the
// store is filed).
void Reserve(size_t names, size_t bytes);
// Takes node's real name away (a node freed, its number given out again).
void Forget(const CatalogNode* node);
// Every real name gone (a new catalogue).
void ForgetAll();

// Names gathered apart from the store, each under a number of the gatherer's own (the line of
// a companion file it stands on), on a thread that must not touch the store; each number is
// made its node's before Take gives the names to the store. Room as Reserve gives it: the store
// then holds what the same Sets in a row would have left in it.
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  void Reserve(size_t names, size_t bytes);
  // False, and nothing kept, for a name Set would not keep as it is: empty, longer than
  // kMaxNameBytes, or past the 4 GiB of names the store counts.
  bool Add(uint32_t number, std::string_view name);
  size_t Size() const;
  uint32_t Number(size_t i) const;
  void Renumber(size_t i, uint32_t number);
  // Every name gone, and the room given back.
  void Clear();

 private:
  friend void Take(Batch& batch);
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
// Gives the store each name of batch, on the node of the number it has now, as Set would one
// after the other (without copying the names when the store has no Sets waiting); the batch is
// left empty.
void Take(Batch& batch);

// How many nodes have a real name, and the bytes the store holds for them.
size_t Count();
size_t MemoryBytes();
// Each node number and its real name, in the order of the node numbers.
void ForEach(const std::function<void(uint32_t nodeNumber, std::string_view name)>& visit);

}  // namespace real_names
