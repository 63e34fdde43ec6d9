/*
 * Defines how entries are ordered on each sort field, in two forms that must agree: a comparison
 * of two entries, and a compact key that sorts the same way. SortList ranks entries by the keys,
 * while EntryAfter uses the comparisons; the table at the end ties both to the field's menu item.
 * Numbers are remapped so that their unsigned order equals their own order.
 */
#include "browser/sort_fields.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {

template <typename T>
int CompareNumbers(T a, T b) {
  return a > b ? 1 : a == b ? 0 : -1;  // neither greater nor equal (NaN) counts as less
}

// Flipping the sign bit puts negatives below the rest as unsigned values: -1 becomes 0x7FFFFFFF
// and 0 becomes 0x80000000.
uint32_t SignedOrder(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

// Doubles in the order of <, minus zero equal to zero (the comparison cannot tell them apart).
uint64_t RealOrder(double value) {
  // Adding 0.0 turns minus zero into plus zero, so both give one key.
  const uint64_t bits = std::bit_cast<uint64_t>(value + 0.0);
  // Negatives have every bit inverted, so a larger magnitude ranks lower; the rest get the top bit
  // set and land above them. -2.0 gives 0x3FFFFFFFFFFFFFFF, -1.0 gives 0x400FFFFFFFFFFFFF and 1.0
  // gives 0xBFF0000000000000.
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

int CompareNames(const CatalogNode& a, const CatalogNode& b) { return CompareTexts(a.name.View(), b.name.View()); }
// The name is the key itself (the tie-break adds it).
uint32_t NoFieldKey(KeyBytes&, const CatalogNode&) { return 0; }

int CompareExtensions(const CatalogNode& a, const CatalogNode& b) {
  return CompareTexts(ExtensionOf(a.name.View()), ExtensionOf(b.name.View()));
}
uint32_t ExtensionKey(KeyBytes& bytes, const CatalogNode& node) {
  bytes.Text(ExtensionOf(node.name.View()), 4);
  return 0;
}

int ComparePaths(const CatalogNode& a, const CatalogNode& b) {
  return CompareJoined(ListingPathOf(a), a.name.View(), ListingPathOf(b), b.name.View());
}
// The full length is returned because the record may hold only the start of the text: a
// 20-character path with a 12-character name gives 32, and when such keys tie on their first 24
// bytes, KeyLess falls back to ComparePaths.
uint32_t PathKey(KeyBytes& bytes, const CatalogNode& node) {
  const std::string_view path = ListingPathOf(node);
  bytes.Raw(path);
  bytes.Raw(node.name.View());
  return static_cast<uint32_t>(path.size() + node.name.length);
}

int CompareDates(const CatalogNode& a, const CatalogNode& b) { return CompareNumbers(a.stamp, b.stamp); }
uint32_t DateKey(KeyBytes& bytes, const CatalogNode& node) {
  bytes.Word32(SignedOrder(node.stamp));
  return 0;
}

int CompareSizes(const CatalogNode& a, const CatalogNode& b) { return CompareNumbers(a.bytes, b.bytes); }
uint32_t SizeKey(KeyBytes& bytes, const CatalogNode& node) {
  bytes.Word64(RealOrder(node.bytes));
  return 0;
}
// A size that is not a number compares neither less, equal nor greater than any other.
bool SizeUnranked(const CatalogNode& node) { return std::isnan(node.bytes); }

int CompareDiskNumbers(const CatalogNode& a, const CatalogNode& b) { return CompareNumbers(a.diskNumber, b.diskNumber); }
uint32_t DiskNumberKey(KeyBytes& bytes, const CatalogNode& node) {
  bytes.Word32(SignedOrder(node.diskNumber));
  return 0;
}

int CompareCategories(const CatalogNode& a, const CatalogNode& b) {
  return CompareTexts(a.CategoryView(), b.CategoryView());
}
uint32_t CategoryKey(KeyBytes& bytes, const CatalogNode& node) {
  bytes.Text(node.CategoryView(), 10);
  return 0;
}

// Path alone has no tie-break, since its key already ends in the name; Filename needs the flag,
// since NoFieldKey writes nothing.
constexpr SortFieldRow kSortFields[] = {
    {SortField::kFilename, LetterKey('F'), "Filename",
     "Sort items in window by filename. Volume labels are treated as filenames here.", "Filename ", CompareNames,
     true, NoFieldKey, nullptr},
    {SortField::kExtension, LetterKey('E'), "Extension", "Sort items in window by extension.", "Extension",
     CompareExtensions, true, ExtensionKey, nullptr},
    {SortField::kPath, LetterKey('P'), "Path", "Sort items in window by path.", "Path     ", ComparePaths, false,
     PathKey, nullptr},
    {SortField::kDate, LetterKey('D'), "Date", "Sort items in window by date.", "Date     ", CompareDates, true,
     DateKey, nullptr},
    {SortField::kSize, LetterKey('S'), "Size", "Sort items in window by size.", "Size     ", CompareSizes, true,
     SizeKey, SizeUnranked},
    {SortField::kDiskNumber, CharKey('#'), "disk #", "Sort items in window by disk number.", "Disk #   ",
     CompareDiskNumbers, true, DiskNumberKey, nullptr},
    {SortField::kCategory, LetterKey('g'), "cateGory", "Sort items in window by category.", "Category ",
     CompareCategories, true, CategoryKey, nullptr},
};

// SortFieldOf finds a row by its place: the table follows the values of SortField.
constexpr bool InFieldOrder() {
  for (size_t i = 0; i < std::size(kSortFields); ++i)
    if (static_cast<size_t>(kSortFields[i].field) != i) return false;
  return true;
}
static_assert(InFieldOrder(), "the rows stand in the order of SortField");

}  // namespace

std::span<const SortFieldRow> SortFields() { return kSortFields; }

const SortFieldRow* SortFieldOf(SortField field) {
  const size_t at = static_cast<size_t>(field);
  // A value past the table gives nullptr, on which SortList leaves the list untouched.
  return at < std::size(kSortFields) ? &kSortFields[at] : nullptr;
}
