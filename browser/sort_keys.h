#pragma once
// The keys of the sort fields as bytes, laid out for the cache: one compact record a list
// entry, compared without touching the node again, so a million entries sort in the time of
// a library sort of their keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalog/catalog_node.h"

struct SortFieldRow;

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

// Writes the fields of a key one after the other.
class KeyBytes {
 public:
  static constexpr size_t kKeyBytes = 24;
  // A text zero-padded to width, then its length.
  void Text(std::string_view text, size_t width) {
    const size_t n = std::min(text.size(), width);
    if (n) std::memcpy(bytes_ + used_, text.data(), n);
    used_ += width;
    bytes_[used_++] = static_cast<unsigned char>(n);
  }
  void Word32(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_[used_++] = static_cast<unsigned char>(value >> shift);
  }
  void Word64(uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) bytes_[used_++] = static_cast<unsigned char>(value >> shift);
  }
  // Raw bytes of a text that runs past the record: only the first ones are kept here.
  void Raw(std::string_view text) {
    const size_t n = std::min(text.size(), kKeyBytes - used_);
    if (n) std::memcpy(bytes_ + used_, text.data(), n);
    used_ += n;
  }
  void Store(CompactKey& key) const {
    for (int w = 0; w < 3; ++w) {
      uint64_t word = 0;
      for (int b = 0; b < 8; ++b) word = word << 8 | bytes_[w * 8 + b];
      key.word[w] = word;
    }
  }

 private:
  unsigned char bytes_[kKeyBytes + 16] = {};  // room for a field that fills the last word
  size_t used_ = 0;
};

// The entry's key for the field of row.
CompactKey MakeCompactKey(const CatalogNode& node, const SortFieldRow& row, uint32_t index);
// The extension of a name: from its first "." on, at most 4 characters; empty without one.
std::string_view ExtensionOf(std::string_view name);
// Byte-wise comparison: -1, 0 or 1.
int CompareTexts(std::string_view a, std::string_view b);
// Byte-wise comparison of a1 + a2 with b1 + b2 without joining either: -1, 0 or 1.
int CompareJoined(std::string_view a1, std::string_view a2, std::string_view b1,
                  std::string_view b2);
