#pragma once
// The wildcard pattern of the view filter and the search.
#include <string>
#include <string_view>

// Whether text matches pattern, byte for byte without case folding: "?" matches any one
// character (and a final one also nothing), "*" the shortest run up to the next literal run
// of the pattern, except that a run ending the pattern is matched at its last possible place,
// so *A matches ABA. An empty pattern matches only an empty text. Text beyond 80 characters
// is not looked at.
bool MatchPattern(std::string_view pattern, std::string_view text);
// The same with the pattern held in maskBuffer, where the view filter and the search keep it.
bool MatchPattern(std::string_view text);

// The same over case-folded Unicode text (FoldedName), whole however long.
bool MatchFoldedPattern(std::u32string_view pattern, std::u32string_view text);

// One pattern tested against many texts (a search through a whole list): the commonest forms,
// a plain name and a star before a plain ending (*.ZIP), are told apart once and tested
// directly; every other pattern goes through MatchPattern. Matches exactly as MatchPattern.
class CompiledPattern {
 public:
  explicit CompiledPattern(std::string_view pattern);
  bool Matches(std::string_view text) const;

 private:
  enum class Form { kPlain, kStarThenPlain, kGeneral };
  std::string pattern_;
  Form form_;
};

// A pattern typed in code page 437 tested against real names (UTF-8, whatever their case): the
// pattern's characters and the name's, case folded and composed, matched as MatchPattern
// matches, "?" one character of the name and not one byte.
class RealNamePattern {
 public:
  explicit RealNamePattern(std::string_view pattern);
  bool Matches(std::string_view realName) const;

 private:
  std::u32string folded_;
  // The folded pattern as bytes when it is ASCII: an ASCII name (most are) is then folded by
  // its letters alone and matched as bytes, with no tables looked at.
  bool asciiPattern_ = false;
  std::string asciiFolded_;
};
