/*
 * Brings a place typed in UTF-8 to one upper-case CP437 spelling, and cuts such a path back to its
 * volume.
 */
#include "shell/verbs/catalog_places.h"

#include "platform/text/cp437.h"
#include "platform/text/text.h"

std::string ListingPathOf(const std::string& words) {
  std::string path = UpperCase(Utf8ToCp437(words));
  const size_t colon = path.find(':');
  if (colon == std::string::npos) return path + ":";
  // "WORK:\" is the volume's root, which its listing names without the backslash.
  if (path.size() == colon + 2 && path[colon + 1] == '\\') path.pop_back();
  while (path.size() > colon + 1 && path.back() == '\\') path.pop_back();
  // The trimming stops at the colon, so "WORK:\\\" ends as "WORK:" and "WORK:\DOCS\" as
  // "WORK:\DOCS".
  return path;
}

std::string VolumeNameOf(const std::string& listingPath) {
  const size_t colon = listingPath.find(':');
  return colon == std::string::npos ? listingPath + ":" : listingPath.substr(0, colon + 1);
}
