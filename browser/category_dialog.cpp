/*
 * Gives an entry the category picked; when none is picked, entry and catalogue stay as they were.
 */
#include "browser/category_dialog.h"

#include <string>

#include "catalog/catalog.h"
#include "ui/category_window.h"

void CategoryDialog(CatalogNode* node) {
  std::string category;
  if (!PickCategory(category)) return;
  node->SetCategory(category);
  if (node->Name() != kTemporaryNodeName) catalog.changed = true;
}
