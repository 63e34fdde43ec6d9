#include "browser/sort_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "browser/sort.h"

namespace {

constexpr size_t kKeyBytes = 24;

// Writes the fixed-width fields of a key one after the other.
class KeyBytes {
 public:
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

uint32_t SignedOrder(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

// Doubles in the order of <, minus zero equal to zero (the comparison cannot tell them apart).
uint64_t RealOrder(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value + 0.0);
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

}  // namespace

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot, 4);
}

bool HasCompactKey(KeyWord field) {
  using namespace sort_fields;
  return field == kFilename || field == kExtension || field == kPath || field == kDate ||
         field == kSize || field == kDiskNumber || field == kCategory;
}

CompactKey MakeCompactKey(const CatalogNode& node, KeyWord field, uint32_t index) {
  using namespace sort_fields;
  CompactKey key{};
  key.index = index;
  KeyBytes bytes;
  const std::string_view name = node.name.View();
  switch (field) {
    case kPath: {
      const std::string_view path = ListingPathOf(node);
      bytes.Raw(path);
      bytes.Raw(name);
      key.length = static_cast<uint32_t>(path.size() + name.size());
      bytes.Store(key);
      return key;
    }
    case kExtension: bytes.Text(ExtensionOf(name), 4); break;
    case kDate: bytes.Word32(SignedOrder(node.stamp)); break;
    case kSize: bytes.Word64(RealOrder(node.bytes)); break;
    case kDiskNumber: bytes.Word32(SignedOrder(node.diskNumber)); break;
    case kCategory: bytes.Text(node.CategoryView(), 10); break;
    default: break;  // the file name is the key itself
  }
  bytes.Text(name, 12);  // the key of Filename, the tie-break of the others
  bytes.Store(key);
  return key;
}

int CompareJoined(std::string_view a1, std::string_view a2, std::string_view b1,
                  std::string_view b2) {
  const size_t aLength = a1.size() + a2.size(), bLength = b1.size() + b2.size();
  size_t at = 0;
  const size_t common = std::min(aLength, bLength);
  while (at < common) {
    // The stretch from at on that lies within one piece of each side.
    const std::string_view a = at < a1.size() ? a1.substr(at) : a2.substr(at - a1.size());
    const std::string_view b = at < b1.size() ? b1.substr(at) : b2.substr(at - b1.size());
    const size_t n = std::min(a.size(), b.size());
    if (int c = std::memcmp(a.data(), b.data(), n)) return c < 0 ? -1 : 1;
    at += n;
  }
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}
