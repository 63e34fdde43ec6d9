#include "browser/search.h"

#include <array>
#include <cstring>

#include "ui/screen_helpers.h"

namespace {

// The consonant group digit of a character, upper and lower case alike; 0 for none.
constexpr std::array<char, 256> MakeDigits() {
  std::array<char, 256> digits{};
  const char* groups[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
  for (int g = 0; g < 6; ++g) {
    for (const char* c = groups[g]; *c; ++c) {
      digits[static_cast<unsigned char>(*c)] = static_cast<char>('1' + g);
      digits[static_cast<unsigned char>(*c + ('a' - 'A'))] = static_cast<char>('1' + g);
    }
  }
  return digits;
}
constexpr std::array<char, 256> kDigits = MakeDigits();

// The sound code written into code[0..3], without building a string: the soundex search
// codes every name of the list.
void FillSoundex(std::string_view text, char code[4]) {
  std::memcpy(code, "0000", 4);
  if (text.empty()) return;
  // The first character stays itself, so a following consonant of its own group is still
  // coded (PF gives P100); letters without a digit do not reset last (ASAS gives A200).
  char last = static_cast<char>(UpCaseChar(static_cast<uint8_t>(text[0])));
  code[0] = last;
  size_t k = 1;
  for (size_t i = 1; i < text.size() && k < 4; ++i) {
    const char digit = kDigits[static_cast<unsigned char>(text[i])];
    if (digit == 0 || digit == last) continue;
    code[k++] = digit;
    last = digit;
  }
}

// The part of a name up to and including its first ".", empty for a name without one.
std::string_view UpToDot(std::string_view name) {
  const size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot + 1);
}

bool CommentMatches(const SearchFields& entry, const CompiledPattern& pattern) {
  if (!entry.hasComment) return false;
  const std::string_view comment = entry.comment;
  char upper[kMaxComment];
  const size_t n = std::min(comment.size(), kMaxComment);
  for (size_t i = 0; i < n; ++i)
    upper[i] = static_cast<char>(UpCaseChar(static_cast<uint8_t>(comment[i])));
  return pattern.Matches(std::string_view(upper, n));
}

}  // namespace

std::string SoundexCode(std::string_view text) {
  char code[4];
  FillSoundex(text, code);
  return std::string(code, 4);
}

SearchMatcher::SearchMatcher(const SearchQuery& query)
    : query_(query),
      pattern_(query.pattern),
      realPattern_(query.kind == search_kinds::kFilenames ? query.pattern : std::string_view()),
      byRealName_(query.kind == search_kinds::kFilenames && real_names::Count() != 0) {}

bool SearchMatcher::Hit(const SearchFields& entry, std::string_view realName) const {
  switch (query_.kind) {
    case search_kinds::kFilenames:
      // The 8.3 name as DOS matched it, or the real name kept beside it without regard to case.
      return pattern_.Matches(entry.name) || RealNameHit(realName);
    case search_kinds::kSoundex: {
      if (query_.pattern.size() != 4) return false;
      const std::string_view coded = UpToDot(entry.name);
      // The first character of the code decides most names before any digit is looked up.
      const char first = coded.empty() ? '0' : static_cast<char>(UpCaseChar(static_cast<uint8_t>(coded[0])));
      if (first != query_.pattern[0]) return false;
      char code[4];
      FillSoundex(coded, code);
      return std::memcmp(code, query_.pattern.data(), 4) == 0;
    }
    case search_kinds::kComments:
      return CommentMatches(entry, pattern_);
    case search_kinds::kFreeSpace:
      // Volumes carry their free space in bytes and directories -1; files never count.
      return entry.bytes > query_.freeSpaceLimit && (entry.attr & (attrs::kVolumeId | attrs::kDirectory)) != 0;
    case search_kinds::kCategory:
      return pattern_.Matches(entry.category);
    default:
      return false;
  }
}

bool IsSearchHit(const CatalogNode& entry, const SearchQuery& query) {
  return SearchMatcher(query).Hit(entry);
}

uint32_t FindNextHit(const NodeList& list, uint32_t start, const SearchQuery& query) {
  if (start >= list.count) return start;
  const SearchMatcher matcher(query);
  for (uint32_t i = start + 1; i <= list.count; ++i)
    if (list[i] && matcher.Hit(*list[i])) return i;
  return start;
}
