/*
 * Shows no dialogs: Read and Write report false, discarding changes reports true.
 */
#include "catalog/catalog_dialogs.h"

void BuildCatalogMenus() {}
bool ReadCatalog(int, int) { return false; }
bool WriteCatalog(int, int) { return false; }
bool ConfirmDiscardChanges(int, int) { return true; }
