#include "catalog/archive_kinds.h"

#include <array>
#include <bit>
#include <iterator>

namespace {

constexpr size_t kKinds = std::size(kArchiveKinds);
static_assert(kKinds <= 32, "the summary's test keeps one bit a kind");

using Order = std::array<const ArchiveKindRow*, kKinds>;

// Whether each row has a place of its own in an order, from 1 to the number of rows.
constexpr bool PlacesOfTheirOwn(int ArchiveKindRow::*place) {
  for (size_t i = 0; i < kKinds; ++i) {
    const int at = kArchiveKinds[i].*place;
    if (at < 1 || at > static_cast<int>(kKinds)) return false;
    for (size_t j = 0; j < i; ++j)
      if (kArchiveKinds[j].*place == at) return false;
  }
  return true;
}
static_assert(PlacesOfTheirOwn(&ArchiveKindRow::scanPlace), "two kinds share a place in the scan's order");
static_assert(PlacesOfTheirOwn(&ArchiveKindRow::extractPlace), "two kinds share a place in the extraction order");

// The rows by their place in one of the orders.
template <int ArchiveKindRow::*place>
constexpr Order Ordered() {
  Order rows{};
  for (const ArchiveKindRow& row : kArchiveKinds) rows[static_cast<size_t>(row.*place - 1)] = &row;
  return rows;
}

constexpr Order kScanOrder = Ordered<&ArchiveKindRow::scanPlace>();
constexpr Order kExtractOrder = Ordered<&ArchiveKindRow::extractPlace>();

}  // namespace

std::span<const ArchiveKindRow* const> ArchiveKindsInScanOrder() { return kScanOrder; }
std::span<const ArchiveKindRow* const> ArchiveKindsInExtractOrder() { return kExtractOrder; }

const ArchiveKindRow* CountedArchiveKind(std::string_view name) {
  // One pass over the name's dots, for reports of many thousands of entries.
  uint32_t found = 0;
  for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    const std::string_view from = name.substr(dot);
    for (size_t k = 0; k < kKinds; ++k)
      if (from.starts_with(kArchiveKinds[k].dotted)) found |= 1u << k;
  }
  return found ? &kArchiveKinds[std::countr_zero(found)] : nullptr;
}

bool HoldsArchiveExtension(std::string_view name) {
  for (const ArchiveKindRow& row : kArchiveKinds)
    if (row.HeldBy(name)) return true;
  return false;
}

const ArchiveKindRow* ArchiveKindOfExtension(std::string_view extension) {
  for (const ArchiveKindRow& row : kArchiveKinds)
    if (row.Extension() == extension) return &row;
  return nullptr;
}
