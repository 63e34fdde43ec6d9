#pragma once
// The sort fields as a table, one row a field: the menu item that chooses it, the name the
// Sort box shows once it is chosen, how two entries compare on it and its compact key. A new
// field is a value of SortField and a row here.
#include <cstdint>
#include <span>

#include "browser/sort.h"
#include "browser/sort_keys.h"
#include "catalog/catalog_node.h"
#include "platform/terminal/keyboard.h"

struct SortFieldRow {
  SortField field;
  // The item of the field menu: its key word as typed (Run hands it back in capitals), its
  // label and its help text. The items stand in the table's order on row 22.
  KeyWord itemKey;
  const char* label;
  const char* help;
  const char* shown;  // "Sort field: " + this once chosen
  // -1, 0 or 1 as a's key is less than, equal to or greater than b's.
  int (*compare)(const CatalogNode& a, const CatalogNode& b);
  // Whether equal keys are ordered by name: the name then follows the field in the compact key.
  bool namesBreakTies;
  // Writes the field's part of the compact key; returns the whole key's length when it may run
  // past the compact record (the joined path), else 0.
  uint32_t (*writeKey)(KeyBytes& bytes, const CatalogNode& node);
  // An entry whose key no compact key can rank (a size that is no number); nullptr: none is.
  bool (*unranked)(const CatalogNode& node);
};

std::span<const SortFieldRow> SortFields();
// The row of field; nullptr for a value that is none of the fields.
const SortFieldRow* SortFieldOf(SortField field);
