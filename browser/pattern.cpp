#include "browser/pattern.h"

#include <algorithm>

#include "catalog/masks.h"
#include "platform/text/capacities.h"

namespace {

bool IsWild(char c) { return c == '*' || c == '?'; }

std::string_view Cut80(std::string_view text) { return text.substr(0, std::min(text.size(), kTextCapacity)); }

}  // namespace

bool MatchPattern(std::string_view m, std::string_view s) {
  s = Cut80(s);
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
      if (tail) {
        // A run that ends the pattern is tried at each later place in turn until it reaches
        // the last character, so it matches exactly when the rest of the text ends with it
        // (a final star alone takes the rest).
        const bool ends = s.size() - si >= n && s.substr(s.size() - n) == run;
        at = ends ? s.size() - n : std::string_view::npos;
      } else {
        at = n > 0 ? s.find(run, si) : si;  // a star before a wildcard matches nothing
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
