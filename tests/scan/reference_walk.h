#pragma once
// The volume walk as it was before directories were opened by handle: every directory listed
// through the DOS directory search by its full DOS path from the walk's start, archives read
// after changing into their directory. Kept as the reference the walk by handles must match,
// catalogue file for catalogue file.
#include <cstddef>
#include <string>

#include "catalog/catalog_node.h"

// Walks the current directory into the unlinked volume node, as ScanDirectory (volume, "") did;
// relative paths longer than maxPath are not entered (the walk of old stopped at 68).
void ReferenceScan(CatalogNode* volume, size_t maxPath);
