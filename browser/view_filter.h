#pragma once
// Which entries the browser's lists show: the include/exclude rule applied to names, and the
// category test of Limit.
#include <string>
#include <string_view>
#include <vector>

#include "browser/pattern.h"
#include "catalog/catalog_node.h"

// The include and exclude masks of the settings made once for a walk through many entries.
// Each mask tested counts as passing through maskBuffer; LeaveLastMask puts the last one
// tested there, as testing the entries one by one would have left it.
class ViewFilter {
 public:
  ViewFilter();
  bool Passes(std::string_view name);
  // Without mask lists everything is shown and no mask is tested.
  bool Shows(const CatalogNode& node) {
    return node.attr == attrs::kDirectory || node.attr == kVolumeAttr || (!excludeOn_ && !includeOn_) ||
           Passes(node.name.View());
  }
  void LeaveLastMask() const;

 private:
  struct Mask {
    const std::string* text;
    CompiledPattern pattern;
  };
  bool excludeOn_, includeOn_;
  std::vector<Mask> exclude_;  // all nine, the empty ones too
  std::vector<Mask> include_;  // the ones that are not empty
  const std::string* last_ = nullptr;
};

// Whether the include and exclude masks of the settings let the name into a view. Every mask
// tested goes through maskBuffer and the last one stays there (the search reads it after).
bool PassesViewMasks(std::string_view name);

// Plain subdirectory entries and volumes are always shown; everything else (files, members,
// directories with other attribute bits) goes through the masks.
bool ShownByView(const CatalogNode& node);

// Whether the node belongs to the category (both blank-padded to 10), for Limit.
bool SameCategory(const CatalogNode& node, std::string_view category);
