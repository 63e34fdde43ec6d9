#pragma once
// Which entries the browser's lists show: the wildcard pattern of the view and the search,
// the include/exclude rule applied to names, and the category test of Limit.
#include <string_view>

#include "catalog/catalog_node.h"

// Whether text matches pattern, byte for byte without case folding: "?" matches any one
// character (and a final one also nothing), "*" the shortest run up to the next literal run
// of the pattern, except that a run ending the pattern is matched at its last possible place,
// so *A matches ABA. An empty pattern matches only an empty text. Text beyond 80 characters
// is not looked at.
bool MatchPattern(std::string_view pattern, std::string_view text);
// The same with the pattern held in maskBuffer, where the view filter and the search keep it.
bool MatchPattern(std::string_view text);

// Whether the include and exclude masks of the settings let the name into a view. Every mask
// tested goes through maskBuffer and the last one stays there (the search reads it after).
bool PassesViewMasks(std::string_view name);

// Plain subdirectory entries and volumes are always shown; everything else (files, members,
// directories with other attribute bits) goes through the masks.
bool ShownByView(const CatalogNode& node);

// Whether the node belongs to the category (both blank-padded to 10), for Limit.
bool SameCategory(const CatalogNode& node, std::string_view category);
