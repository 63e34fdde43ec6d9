#pragma once
// Reordering a browser list by one of seven keys, ascending or descending. Only the list
// changes; the tree keeps its own order.
#include <cstdint>

#include "catalog/catalog.h"

// The fields a list sorts on (browser/sort_fields.cpp says what each is) and the two orders.
enum class SortField : uint8_t {
  kFilename,
  kExtension,
  kPath,  // the listing path immediately followed by the name
  kDate,
  kSize,
  kDiskNumber,
  kCategory,
};
enum class SortOrder : uint8_t { kAscending, kDescending };

// Whether a must stand after b: a's key is greater than b's, or the keys are equal, the field
// breaks ties by name and a's name is greater. Descending exchanges a and b first (so the
// names of a tie are reversed too). A field that is none of the seven gives false. Texts
// compare byte-wise.
bool EntryAfter(const CatalogNode* a, const CatalogNode* b, SortField field, SortOrder order);

// Reorders the list in place into exactly the order a Shell sort with EntryAfter gives (the
// gap halved after each pass, insertion by exchanges). That sort is not stable: entries with
// equal keys end in the order its exchanges leave them, and users see that order, so it is
// reproduced rather than replaced by a stable one.
void SortList(NodeList& list, SortField field, SortOrder order);
