#include "browser/pattern.h"

#include <algorithm>

#include "catalog/masks.h"
#include "platform/text/capacities.h"
#include "platform/text/cp437.h"
#include "platform/text/name_fold.h"

namespace {

template <typename Char>
bool IsWild(Char c) { return c == '*' || c == '?'; }

std::string_view Cut80(std::string_view text) { return text.substr(0, std::min(text.size(), kTextCapacity)); }

// The wildcard match over characters of any width: bytes of code page 437, or Unicode code points.
template <typename Char>
bool MatchRuns(std::basic_string_view<Char> m, std::basic_string_view<Char> s) {
  using View = std::basic_string_view<Char>;
  size_t mi = 0, si = 0;  // the next pattern and text characters, from 0
  bool ok = true;
  while (mi < m.size() && si < s.size() && ok) {
    if (m[mi] == '*') {
      size_t runEnd = mi + 1;
      while (runEnd < m.size() && !IsWild(m[runEnd])) ++runEnd;
      const size_t n = runEnd - (mi + 1);
      const bool tail = runEnd == m.size();
      const View run = m.substr(mi + 1, n);
      size_t at;  // where the run starts in the text, or npos
      if (tail) {
        // A run that ends the pattern is tried at each later place in turn until it reaches
        // the last character, so it matches exactly when the rest of the text ends with it
        // (a final star alone takes the rest).
        const bool ends = s.size() - si >= n && s.substr(s.size() - n) == run;
        at = ends ? s.size() - n : View::npos;
      } else {
        at = n > 0 ? s.find(run, si) : si;  // a star before a wildcard matches nothing
      }
      if (at == View::npos) {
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

}  // namespace

bool MatchPattern(std::string_view m, std::string_view s) { return MatchRuns(m, Cut80(s)); }

bool MatchFoldedPattern(std::u32string_view m, std::u32string_view s) { return MatchRuns(m, s); }

bool MatchPattern(std::string_view text) { return MatchPattern(maskBuffer, text); }

CompiledPattern::CompiledPattern(std::string_view pattern) : pattern_(pattern) {
  const size_t wild = pattern_.find_first_of("*?");
  if (wild == std::string::npos) {
    form_ = Form::kPlain;
  } else if (wild == 0 && pattern_[0] == '*' && pattern_.find_first_of("*?", 1) == std::string::npos) {
    form_ = Form::kStarThenPlain;
  } else {
    form_ = Form::kGeneral;
  }
}

bool CompiledPattern::Matches(std::string_view text) const {
  text = Cut80(text);
  switch (form_) {
    case Form::kPlain:
      return text == pattern_;
    case Form::kStarThenPlain: {
      // The star takes what comes before the ending's last possible place, the end.
      const size_t n = pattern_.size() - 1;
      if (text.size() < n) return false;
      const char* ending = pattern_.data() + 1;
      const char* tail = text.data() + text.size() - n;
      for (size_t i = 0; i < n; ++i)
        if (tail[i] != ending[i]) return false;
      return true;
    }
    default:
      return MatchPattern(pattern_, text);
  }
}

RealNamePattern::RealNamePattern(std::string_view pattern) : folded_(FoldedName(Cp437NameToUtf8(pattern))) {
  asciiPattern_ = std::all_of(folded_.begin(), folded_.end(), [](char32_t c) { return c < 0x80; });
  if (asciiPattern_) asciiFolded_.assign(folded_.begin(), folded_.end());
}

bool RealNamePattern::Matches(std::string_view realName) const {
  if (asciiPattern_ && std::all_of(realName.begin(), realName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Case folding of ASCII is its letters in lower case.
    thread_local std::string name;
    name.assign(realName);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return MatchRuns<char>(asciiFolded_, name);
  }
  thread_local std::u32string name;
  FoldName(realName, name);
  return MatchFoldedPattern(folded_, name);
}
