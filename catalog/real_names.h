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

// How many nodes have a real name, and the bytes the store holds for them.
size_t Count();
size_t MemoryBytes();
// Each node number and its real name, in the order of the node numbers.
void ForEach(const std::function<void(uint32_t nodeNumber, std::string_view name)>& visit);

}  // namespace real_names
