#include "browser/view_filter.h"

#include <algorithm>
#include <string>

#include "browser/pattern.h"
#include "catalog/masks.h"
#include "platform/run/settings.h"
#include "platform/text/capacities.h"

namespace {

// A mask as maskBuffer holds it.
std::string_view Cut80(const std::string& mask) {
  return std::string_view(mask).substr(0, std::min(mask.size(), kTextCapacity));
}

}  // namespace

ViewFilter::ViewFilter() : excludeOn_(settings.excludeOn), includeOn_(settings.includeOn) {
  for (const std::string& mask : settings.excludeMasks) exclude_.push_back({&mask, CompiledPattern(Cut80(mask))});
  for (const std::string& mask : settings.includeMasks)
    if (!mask.empty()) include_.push_back({&mask, CompiledPattern(Cut80(mask))});
}

bool ViewFilter::Passes(std::string_view fullName) {
  const std::string_view name = fullName.substr(0, std::min(fullName.size(), kNameCapacity));
  bool result = true;
  if (excludeOn_) {
    // Unlike the scan's rule, every exclude mask up to the first match counts as tested, the
    // empty ones too, so an empty ninth mask leaves the buffer empty.
    bool matched = false;
    for (const Mask& mask : exclude_) {
      last_ = mask.text;
      if (!mask.text->empty() && mask.pattern.Matches(name)) {
        matched = true;
        break;
      }
    }
    result = !matched;
  }
  if (includeOn_) {
    bool matched = false;
    for (const Mask& mask : include_) {
      last_ = mask.text;
      if (mask.pattern.Matches(name)) {
        matched = true;
        break;
      }
    }
    result = matched;  // with both lists on the include list alone decides
  }
  return result;
}

void ViewFilter::LeaveLastMask() const {
  if (last_) maskBuffer.assign(*last_, 0, kTextCapacity);
}

bool PassesViewMasks(std::string_view name) {
  ViewFilter filter;
  const bool passes = filter.Passes(name);
  filter.LeaveLastMask();
  return passes;
}

bool ShownByView(const CatalogNode& node) {
  ViewFilter filter;
  const bool shown = filter.Shows(node);
  filter.LeaveLastMask();
  return shown;
}

bool SameCategory(const CatalogNode& node, std::string_view category) {
  const std::string_view own = node.CategoryView();
  return own != "OFF" && own == category;
}
