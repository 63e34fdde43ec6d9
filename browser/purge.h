#pragma once
// Freeing the entries the user removed, once the view that shows them is left.
#include <cstdint>

#include "catalog/catalog.h"

// Frees every removed entry that stands in the list, with whatever lies below it, and returns
// how many were freed. A removed entry missing from the list stays in the tree. Each sibling
// chain is walked once, however many of its entries go, and an entry listed twice is freed
// once. The list still points at the freed nodes afterwards: free it at once.
uint32_t FreeRemovedEntries(const NodeList& list);
