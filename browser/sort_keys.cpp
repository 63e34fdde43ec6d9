/*
 * Packs a list entry's sort key into a fixed record and compares texts byte by byte. CompareJoined
 * walks two texts of two pieces each, one stretch at a time.
 */
#include "browser/sort_keys.h"

#include <algorithm>
#include <cstring>

#include "browser/sort_fields.h"

std::string_view ExtensionOf(std::string_view name) {
  const size_t dot = name.find('.');
  // The first dot decides, so "READ.ME.TXT" gives ".ME." and not ".TXT".
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot, 4);
}

CompactKey MakeCompactKey(const CatalogNode& node, const SortFieldRow& row, uint32_t index) {
  CompactKey key{};
  key.index = index;
  KeyBytes bytes;
  key.length = row.writeKey(bytes, node);
  // The name takes 13 bytes (12 and its length), which leaves at most 11 of the 24 for the field.
  if (row.namesBreakTies) bytes.Text(node.name.View(), 12);
  bytes.Store(key);
  return key;
}

int CompareTexts(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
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
    // "AB"+"C" against "A"+"BCD" matches in three stretches of one byte; then the lengths 3 and 4
    // give -1.
    at += n;
  }
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}
