#pragma once
// The keys of the sort fields as bytes, laid out for the cache: one compact record a list
// entry, compared without touching the node again, so a million entries sort in the time of
// a library sort of their keys.
#include <cstdint>
#include <string_view>

#include "catalog/catalog_node.h"
#include "platform/terminal/keyboard.h"

// The key of a field as a byte string whose byte-wise order is the field's order, tie-break
// included. Each text field is zero-padded to its width and followed by its length, so a
// prefix still sorts before the longer text; numbers are big-endian with the sign flipped.
// Every key but the path fits in 24 bytes; the path key is the listing path and the name as
// they stand, of any length.
struct CompactKey {
  uint64_t word[3];  // the first 24 bytes, big-endian, zero-padded
  uint32_t length;   // the path key's length in bytes (0 for the other fields)
  uint32_t index;    // the entry's position in the list, from 0
};

// Whether the field can be sorted through compact keys: one of the seven fields.
bool HasCompactKey(KeyWord field);
// The entry's key for the field (a field that HasCompactKey accepts).
CompactKey MakeCompactKey(const CatalogNode& node, KeyWord field, uint32_t index);
// The extension of a name: from its first "." on, at most 4 characters; empty without one.
std::string_view ExtensionOf(std::string_view name);
// Byte-wise comparison of a1 + a2 with b1 + b2 without joining either: -1, 0 or 1.
int CompareJoined(std::string_view a1, std::string_view a2, std::string_view b1,
                  std::string_view b2);
