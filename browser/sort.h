#pragma once
// Reordering a browser list by one of seven keys, ascending or descending. Only the list
// changes; the tree keeps its own order.
#include <cstdint>

#include "catalog/catalog.h"
#include "platform/terminal/keyboard.h"

// Sort fields and orders, named by the key words of their menu items (cateGory as Run
// returns it).
namespace sort_fields {
constexpr KeyWord kFilename = 0x2146;
constexpr KeyWord kExtension = 0x1245;
constexpr KeyWord kPath = 0x1950;  // the listing path immediately followed by the name
constexpr KeyWord kDate = 0x2044;
constexpr KeyWord kSize = 0x1F53;
constexpr KeyWord kDiskNumber = 0x0423;
constexpr KeyWord kCategory = 0x2247;
}  // namespace sort_fields
namespace sort_orders {
constexpr KeyWord kAscending = 0x1E41;
constexpr KeyWord kDescending = 0x2044;
}  // namespace sort_orders

// Whether a must stand after b: a's key is greater than b's, or the keys are equal, the field
// breaks ties by name and a's name is greater. Descending exchanges a and b first (so the
// names of a tie are reversed too). Any other field gives false. Texts compare byte-wise.
bool EntryAfter(const CatalogNode* a, const CatalogNode* b, KeyWord field, KeyWord order);

// Reorders the list in place into exactly the order a Shell sort with EntryAfter gives (the
// gap halved after each pass, insertion by exchanges). That sort is not stable: entries with
// equal keys end in the order its exchanges leave them, and users see that order, so it is
// reproduced rather than replaced by a stable one.
void SortList(NodeList& list, KeyWord field, KeyWord order);
