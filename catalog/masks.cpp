/*
 * Decides whether a name passes the exclude and include lists, trying one mask at a time until one
 * matches. The mask under test travels in the global maskBuffer, which the one-argument MatchMask
 * reads, so it must be set before that call. Each test replaces the buffer's former content.
 */
#include "catalog/masks.h"

#include "platform/run/settings.h"
#include "platform/text/text.h"

std::string maskBuffer;

void ResetMaskRunState() { maskBuffer.clear(); }

namespace {


// The first mask of the list that matches the name, tested through maskBuffer.
bool AnyMaskMatches(const std::array<std::string, 9>& masks, const std::string& name) {
  for (const std::string& mask : masks) {
    if (mask.empty()) continue;
    maskBuffer = Cut(mask, kTextCapacity);
    if (MatchMask(name)) return true;
  }
  return false;
}

bool IsWild(char c) { return c == '*' || c == '?'; }

}  // namespace

bool PassesMasks(const std::string& fullName) {
  const std::string name = Cut(fullName, kNameCapacity);
  bool result = true;
  if (settings.excludeOn) result = !AnyMaskMatches(settings.excludeMasks, name);
  // With both lists on the include list alone decides.
  if (settings.includeOn) result = AnyMaskMatches(settings.includeMasks, name);
  return result;
}

bool MatchMask(const std::string& name) {
  const std::string& m = maskBuffer;
  const std::string& s = name;
  size_t mi = 0, si = 0;
  bool ok = true;
  while (mi < m.size() && si < s.size() && ok) {
    if (m[mi] == '*') {
      size_t runEnd = mi + 1;
      while (runEnd < m.size() && !IsWild(m[runEnd])) ++runEnd;
      const size_t n = runEnd - (mi + 1);
      if (n > 0) {
        // Only the first occurrence of the run is tried: there is no backtracking.
        const size_t found = s.find(m.substr(mi + 1, n), si);
        if (found == std::string::npos) {
          ok = false;
        } else {
          // The star's run counts as used in both: "*.TXT" on "A.TXT" has n = 4 and found = 1, so
          // si and mi both become 5.
          si = found + n;
          mi += n + 1;
        }
      } else if (runEnd < m.size()) {
        ++mi;
      } else {
        si = s.size();
        ++mi;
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
  // Mask and name must both be used up: "*.C" on "A.CPP" stops at si = 3 with "PP" left over, so
  // it fails.
  return mi >= m.size() && si >= s.size();
}

bool MatchMask(const std::string& mask, const std::string& name) {
  maskBuffer = Cut(mask, kTextCapacity);
  return MatchMask(name);
}
