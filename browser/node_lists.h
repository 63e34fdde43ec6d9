#pragma once
// Node lists as the browser's screens make them (views, volumes, duplicates).
#include <cstdint>

#include "catalog/catalog.h"

// Allocates the list for count entries; a refusal (4n+2 not less than the free heap) is shown
// with NoMemoryNotice, which waits for a key, and the list stays empty.
bool AllocateNodeList(NodeList& list, uint32_t count);
