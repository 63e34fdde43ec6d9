#pragma once
// The Sort command: a box asking for the field and the order, then the list sorted in place.
#include "catalog/catalog.h"

// Builds the field and order menus once; a second call does nothing.
void BuildSortMenus();

// Asks for the field and the order in the sort box and sorts the list; Esc in either menu
// leaves the list as it was. The box is blanked afterwards.
void SortDialog(NodeList& list);
