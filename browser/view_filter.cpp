#include "browser/view_filter.h"

#include <array>
#include <string>

#include "catalog/masks.h"
#include "platform/settings.h"

namespace {

constexpr size_t kTextMax = 80;
constexpr size_t kNameMax = 12;
constexpr size_t kMaskBufferMax = 80;

bool IsWild(char c) { return c == '*' || c == '?'; }

}  // namespace

bool MatchPattern(std::string_view m, std::string_view s) {
  s = s.substr(0, std::min(s.size(), kTextMax));
  size_t mi = 0, si = 0;  // the next pattern and text characters, from 0
  bool ok = true;
  while (mi < m.size() && si < s.size() && ok) {
    if (m[mi] == '*') {
      size_t runEnd = mi + 1;
      while (runEnd < m.size() && !IsWild(m[runEnd])) ++runEnd;
      const size_t n = runEnd - (mi + 1);
      const bool tail = runEnd == m.size();
      const std::string_view run = m.substr(mi + 1, n);
      size_t at;  // where the run starts in the text, or npos
      if (n > 0) {
        at = s.find(run, si);
        // A run that ends the pattern must end the text: try it at each later place in turn
        // until it reaches the last character (a failed retry fails the match).
        while (tail && at != std::string_view::npos && at + n < s.size()) at = s.find(run, at + 1);
      } else {
        at = tail ? s.size() : si;  // a final star takes the rest, any other matches nothing
      }
      if (at == std::string_view::npos) {
        ok = false;
      } else {
        si = at + n;
        mi += n + 1;
      }
    } else if (m[mi] == '?' || m[mi] == s[si]) {
      ++mi;
      ++si;
    } else {
      ok = false;
    }
  }
  if (!ok) return false;
  while (mi < m.size() && IsWild(m[mi])) ++mi;
  return mi >= m.size() && si >= s.size();
}

bool MatchPattern(std::string_view text) { return MatchPattern(maskBuffer, text); }

bool PassesViewMasks(std::string_view fullName) {
  const std::string_view name = fullName.substr(0, std::min(fullName.size(), kNameMax));
  bool result = true;
  if (settings.excludeOn) {
    // Unlike the scan's rule, every exclude mask up to the first match passes through
    // maskBuffer, the empty ones too, so an empty ninth mask leaves the buffer empty.
    bool matched = false;
    for (const std::string& mask : settings.excludeMasks) {
      maskBuffer.assign(mask, 0, kMaskBufferMax);
      if (!mask.empty() && MatchPattern(name)) {
        matched = true;
        break;
      }
    }
    result = !matched;
  }
  if (settings.includeOn) {
    bool matched = false;
    for (const std::string& mask : settings.includeMasks) {
      if (mask.empty()) continue;
      maskBuffer.assign(mask, 0, kMaskBufferMax);
      if (MatchPattern(name)) {
        matched = true;
        break;
      }
    }
    result = matched;  // with both lists on the include list alone decides
  }
  return result;
}

bool ShownByView(const CatalogNode& node) {
  return node.attr == 0x10 || node.attr == kVolumeAttr || PassesViewMasks(node.name.View());
}

bool SameCategory(const CatalogNode& node, std::string_view category) {
  const std::string own = node.Category();
  return own != "OFF" && own == category;
}
