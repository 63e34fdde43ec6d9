#include "catalog/archive_kinds.h"

#include <array>
#include <bit>
#include <iterator>

namespace {

constexpr size_t kKinds = std::size(kArchiveKinds);
static_assert(kKinds <= 32, "the summary's test keeps one bit a kind");

// The rows that have a place in an order (place 0: none).
constexpr size_t RowsPlaced(int ArchiveKindRow::*place) {
  size_t n = 0;
  for (const ArchiveKindRow& row : kArchiveKinds) n += row.*place != 0;
  return n;
}

// Whether each row placed in an order has a place of its own there, from 1 to the number of
// rows placed.
constexpr bool PlacesOfTheirOwn(int ArchiveKindRow::*place) {
  const int placed = static_cast<int>(RowsPlaced(place));
  for (size_t i = 0; i < kKinds; ++i) {
    const int at = kArchiveKinds[i].*place;
    if (at == 0) continue;
    if (at < 1 || at > placed) return false;
    for (size_t j = 0; j < i; ++j)
      if (kArchiveKinds[j].*place == at) return false;
  }
  return true;
}
static_assert(PlacesOfTheirOwn(&ArchiveKindRow::scanPlace), "two kinds share a place in the scan's order");
static_assert(RowsPlaced(&ArchiveKindRow::scanPlace) == kKinds, "the scan tests every kind");
static_assert(PlacesOfTheirOwn(&ArchiveKindRow::extractPlace), "two kinds share a place in the extraction order");

// Whether the rows with a utility are exactly the rows placed in the extraction order.
constexpr bool UtilitiesExtract() {
  for (const ArchiveKindRow& row : kArchiveKinds)
    if (row.ReadByLibrary() != (row.extractPlace == 0)) return false;
  return true;
}
static_assert(UtilitiesExtract(), "a kind extracted by a utility needs a place in the extraction order");

// The rows by their place in one of the orders.
template <int ArchiveKindRow::*place>
constexpr std::array<const ArchiveKindRow*, RowsPlaced(place)> Ordered() {
  std::array<const ArchiveKindRow*, RowsPlaced(place)> rows{};
  for (const ArchiveKindRow& row : kArchiveKinds)
    if (row.*place != 0) rows[static_cast<size_t>(row.*place - 1)] = &row;
  return rows;
}

constexpr auto kScanOrder = Ordered<&ArchiveKindRow::scanPlace>();
constexpr auto kExtractOrder = Ordered<&ArchiveKindRow::extractPlace>();

constexpr size_t kCounted = [] {
  size_t n = 0;
  for (const ArchiveKindRow& row : kArchiveKinds) n += row.counter != nullptr;
  return n;
}();

}  // namespace

std::span<const ArchiveKindRow* const> ArchiveKindsInScanOrder() { return kScanOrder; }
std::span<const ArchiveKindRow* const> ArchiveKindsInExtractOrder() { return kExtractOrder; }

const ArchiveKindRow* ScannedArchiveKind(std::string_view name) {
  for (const ArchiveKindRow* row : kScanOrder)
    if (row->HeldBy(name)) return row;
  return nullptr;
}

const ArchiveKindRow* CountedArchiveKind(std::string_view name) {
  // One pass over the name's dots, for reports of many thousands of entries.
  uint32_t found = 0;
  for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    const std::string_view from = name.substr(dot);
    for (size_t k = 0; k < kKinds; ++k)
      if (kArchiveKinds[k].counter && from.starts_with(kArchiveKinds[k].dotted)) found |= 1u << k;
  }
  return found ? &kArchiveKinds[std::countr_zero(found)] : nullptr;
}

size_t CountedArchiveKinds() { return kCounted; }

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
