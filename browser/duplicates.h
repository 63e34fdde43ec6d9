#pragma once
// The duplicate finder: every entry of the catalogue whose name occurs more than once (the
// same file on several disks, in several directories or archives), in name order, browsed with
// the whole browser so the copies can be compared and the unwanted ones removed or killed.
#include "catalog/catalog.h"

// The Find-duplicates command. With too little heap for a list of every entry it ends at once,
// showing nothing. The entries removed while browsing are freed on the way out.
void FindDuplicates();

// Compacts a list sorted by name, in place, to its runs of two or more equal names (names
// compared byte for byte, case counting), each run whole and in its order; a single name is
// dropped. The count falls; the list keeps its allocation.
void KeepDuplicates(NodeList& list);
