/*
 * Finds nothing: searches fail with code 18, no name counts as valid or matching, and DosNameFor
 * returns its input.
 */
#include "platform/dir_search.h"

bool DirSearch::FindFirst(const std::string&, uint8_t, SearchRec&) {
  dosError_ = 18;
  return false;
}
bool DirSearch::FindNext(SearchRec&) {
  dosError_ = 18;
  return false;
}
bool IsDosName(const std::string&) { return false; }
std::string DosNameFor(const std::string& hostName, int) { return hostName; }
bool DosWildcardMatch(const std::string&, const std::string&) { return false; }
