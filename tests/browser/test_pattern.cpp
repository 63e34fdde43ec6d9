// The view's and the search's wildcard pattern, and the same pattern made once for a search.
#include <gtest/gtest.h>

#include <random>

#include "browser/pattern.h"
#include "catalog/masks.h"

namespace {

struct PatternCase {
  const char* pattern;
  std::string text;
  bool matches;
};

const PatternCase kCases[] = {
    {"*A", "ABA", true},           // the final run is matched at its last place
    {"*A", "ABAB", false},
    {"*A", "BA", true},
    {"*.ZIP", "A.ZIP.ZIP", true},  // the first .ZIP is not the end
    {"*AB", "ABXAB", true},
    {"*AA", "AAA", true},          // overlapping places
    {"*A?", "ABA", false},         // a run followed by ? is not retried
    {"*.TXT", "READ.TXT", true},
    {"*.TXT", "READ.TX", false},
    {"*.TXT", "read.txt", false},  // no case folding
    {"A?C", "ABC", true},
    {"A?C", "AC", false},
    {"AB?", "AB", true},           // a final ? may match nothing
    {"AB?", "ABCD", false},
    {"README", "README", true},
    {"README", "README.TXT", false},
    {"*.*", "README", false},
    {"*", "", true},
    {"?", "", true},
    {"", "", true},                // an empty pattern matches only an empty text
    {"", "A", false},
    {"A*", "", false},
    {"*?", "X", true},
    {"*?", "XY", false},           // a star before ? matches nothing
    {"**B", "AB", true},
    {"*E*.EXE", "EDIT.EXE", true},
    {"*GAME*", "A GREAT GAME TO PLAY", true},
    {"GAME", "A GREAT GAME", false},
    {"GAMES     ", "GAMES     ", true},  // padded category names are equal texts
    {"GAMES     ", "GAMESX    ", false},
    {"*X", std::string(80, 'A') + "X", false},  // nothing past 80 characters is seen
    {"*A", std::string(80, 'A') + "X", true},
};

TEST(MatchPattern, FollowsTheTailRetry) {
  for (const PatternCase& c : kCases) {
    EXPECT_EQ(MatchPattern(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
    maskBuffer = c.pattern;
    EXPECT_EQ(MatchPattern(c.text), c.matches) << "through maskBuffer: " << c.pattern;
  }
}

TEST(CompiledPattern, MatchesExactlyAsThePatternDoes) {
  for (const PatternCase& c : kCases)
    EXPECT_EQ(CompiledPattern(c.pattern).Matches(c.text), c.matches) << c.pattern << " / " << c.text;
  // Random patterns and texts over a small alphabet, so stars, runs and repeats meet often.
  std::mt19937 rng(80);
  const char alphabet[] = "AB.*?";
  auto random = [&](size_t maxLength, size_t letters) {
    std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(rng), ' ');
    for (char& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, letters - 1)(rng)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string pattern = random(6, 5);
    if (i % 3 == 0) pattern = "*" + random(4, 3);  // the star-then-plain form
    if (i % 3 == 1) pattern = random(4, 3);        // the plain form
    const CompiledPattern compiled(pattern);
    for (int t = 0; t < 8; ++t) {
      const std::string text = t == 0 ? std::string(81, 'A') + "B" : random(9, 3);
      ASSERT_EQ(compiled.Matches(text), MatchPattern(pattern, text)) << pattern << " / " << text;
    }
  }
}

}  // namespace

TEST(RealNamePattern, MatchesUnicodeNamesWithoutRegardToCase) {
  // Patterns as Find makes them (typed in code page 437, upper-cased) against real names.
  const struct {
    std::string pattern;
    std::string real;
    bool matches;
  } cases[] = {
      {"*.TXT", "r\xC3\xA9sum\xC3\xA9.txt", true},
      {"R\x90SUM\x90.TXT", "r\xC3\xA9sum\xC3\xA9.txt", true},    // RÉSUMÉ.TXT
      {"R?SUM?.TXT", "r\xC3\xA9sum\xC3\xA9.txt", true},           // ? is one character, not one byte
      {"R?SUM?.TXT", "re\xCC\x81sume\xCC\x81.txt", true},         // the accent apart from its letter
      {"RESUME.TXT", "r\xC3\xA9sum\xC3\xA9.txt", false},          // accents count
      {"\x8ERGER.TXT", "\xC3\xA4rger.txt", true},                 // ÄRGER.TXT
      {"STRASSE", "stra\xC3\x9F" "e", true},                      // ß folds to ss
      {"\xE4\xE5", "\xCF\x83\xCF\x82", true},                     // Σσ: σ and final ς alike
      {"??.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true},           // 日本.txt: two characters
      {"?.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.txt", false},
      {"*GUIDE*", "docs/a long guide to the program.txt", true},
      {"GUIDE.TXT", "docs/guide.txt", false},                     // the whole name, path and all
      {"*END", std::string(200, 'x') + "end", true},              // a real name is seen whole
      {"?", "\xFF", true},                                        // a byte that is no UTF-8
      {"\xFF", "\xFF", false},                                    // ... is no character typed
      {"A*", "a\xFF\xFE", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RealNamePattern(c.pattern).Matches(c.real), c.matches) << c.pattern << " / " << c.real;
}

TEST(RealNamePattern, AnAsciiNameMatchesAsTheByteMatchDoesWithoutCase) {
  // Over ASCII the folded match is the byte match of the upper-cased texts.
  std::mt19937 rng(437);
  const char alphabet[] = "AbC.*?";
  auto random = [&](size_t maxLength, size_t letters) {
    std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(rng), ' ');
    for (char& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, letters - 1)(rng)];
    return s;
  };
  for (int i = 0; i < 5000; ++i) {
    std::string pattern = random(6, 6), text = random(8, 4);
    for (char& c : pattern) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(RealNamePattern(pattern).Matches(text), MatchPattern(pattern, upper)) << pattern << " / " << text;
  }
}
