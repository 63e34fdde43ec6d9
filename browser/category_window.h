#pragma once
// The category window: picks a category for a node from the table of 24 names in the settings,
// renames table entries, and sets the category newly read volumes get.
#include "catalog/catalog_node.h"

// The name of the temporary node of callers that only want a category picked: the catalogue
// is then not marked changed.
inline constexpr char kTemporaryNodeName[] = "\xDE";

// Builds the window's menu once, at start-up.
void BuildCategoryMenus();
// Runs the window on node: Enter gives node the highlighted category; every other key makes the
// highlighted one the category of the next volume read; Esc sorts the table and leaves.
void CategoryDialog(CatalogNode* node);
// Categories 2 to 24 in ascending order (entry 1 never moves). When follow is given, the index
// it holds follows its name through the sort.
void SortCategories(int* follow = nullptr);
