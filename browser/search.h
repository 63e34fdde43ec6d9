#pragma once
// The hit tests of Find and Next and the forward scan of a list for the next hit. The screen
// around them (the prompts, the Searching line, the not-found messages) lives elsewhere; this
// part never draws.
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/pattern.h"
#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/terminal/keyboard.h"

// Search kinds, named by the key words of the find menu (soundeX as Run returns it).
namespace search_kinds {
constexpr KeyWord kFilenames = LetterKey('F');
constexpr KeyWord kComments = LetterKey('C');
constexpr KeyWord kFreeSpace = LetterKey('S');
constexpr KeyWord kSoundex = LetterKey('X');
constexpr KeyWord kCategory = LetterKey('G');
}  // namespace search_kinds

// The four-character sound code of a text: its first character (letters upper-cased), then
// up to three digits of the consonant groups that follow, "0" for the rest.
std::string SoundexCode(std::string_view text);

// What is searched for: the kind, the pattern (the upper-cased text for file names and
// comments, the sound code, the category name) and the free-space threshold. The pattern
// must outlive the query.
struct SearchQuery {
  KeyWord kind = 0;
  std::string_view pattern;
  double freeSpaceLimit = 0;
};

// What the hit test looks at of an entry: its fields as the node or a line of the catalogue
// file holds them (a search of the file needs no tree).
struct SearchFields {
  std::string_view name;
  std::string_view category;  // ten characters, blank-padded, as the node keeps it
  bool hasComment = false;
  std::string_view comment;
  double bytes = 0;
  uint8_t attr = 0;
};
inline SearchFields SearchFieldsOf(const CatalogNode& entry) {
  return {entry.name.View(), entry.CategoryView(), entry.HasComment(), entry.CommentView(), entry.bytes, entry.attr};
}

// The hit test of one query, made once for a scan through many entries (the pattern is
// looked at once, not for every entry).
class SearchMatcher {
 public:
  explicit SearchMatcher(const SearchQuery& query);
  // Whether the entry is a hit. Any other kind finds nothing. A file-name search also finds an
  // entry whose real name (the name the medium stores beside the 8.3 one, "" for none) matches.
  bool Hit(const CatalogNode& entry) const {
    return Hit(SearchFieldsOf(entry), byRealName_ ? real_names::Of(&entry) : std::string_view());
  }
  bool Hit(const SearchFields& entry, std::string_view realName = {}) const;
  // Whether a file-name search finds an entry by its real name alone ("" for none): a reader
  // of real names apart from their entries (a companion file) tells their entries so.
  bool RealNameHit(std::string_view realName) const {
    return query_.kind == search_kinds::kFilenames && !realName.empty() && realPattern_.Matches(realName);
  }

 private:
  SearchQuery query_;
  CompiledPattern pattern_;
  RealNamePattern realPattern_;
  // A file-name search of a catalogue with real names: a catalogue without them is searched
  // as it always was, at the same cost.
  bool byRealName_ = false;
};

bool IsSearchHit(const CatalogNode& entry, const SearchQuery& query);

// The index of the first hit after start (start + 1 up to the count), or start when there is
// none. Removed entries take part like any other.
uint32_t FindNextHit(const NodeList& list, uint32_t start, const SearchQuery& query);
