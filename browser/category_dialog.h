#pragma once
// The category window on one catalogue entry: the Edit command gives the entry the category
// picked there.
#include "catalog/catalog_node.h"

// The name of the temporary node of callers that only want a category picked: the catalogue
// is then not marked changed.
inline constexpr char kTemporaryNodeName[] = "\xDE";

// Runs the category window; Enter gives node the highlighted category and marks the catalogue
// changed (also when the category is the same), unless node is the temporary node.
void CategoryDialog(CatalogNode* node);
