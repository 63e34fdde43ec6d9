// Fuzz target: any bytes as a wildcard pattern and a text (the pattern typed at Find or in a
// mask, the text a catalogued name or comment). MatchPattern must never crash or read past
// either; the compiled form a search uses must agree with it on every text; the pattern held
// in maskBuffer must match as the pattern given; and what lies past 80 characters of the text
// must never count. The same pattern against the text as a real name (UTF-8 or not) must never
// crash either, and over ASCII it is the byte match without regard to case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "browser/pattern.h"
#include "catalog/masks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first zero byte splits pattern from text; without one, the first byte says where.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t split = bytes.find('\0');
  size_t textStart = split + 1;
  if (split == std::string_view::npos) {
    split = size > 0 ? static_cast<uint8_t>(bytes[0]) % (size) : 0;
    textStart = split;
  }
  const std::string pattern(bytes.substr(0, split));
  const std::string text(bytes.substr(std::min(textStart, size)));

  const bool matches = MatchPattern(pattern, text);
  if (CompiledPattern(pattern).Matches(text) != matches) std::abort();
  maskBuffer = pattern;
  if (MatchPattern(text) != matches) std::abort();
  if (text.size() > 80 && MatchPattern(pattern, std::string_view(text).substr(0, 80)) != matches) std::abort();
  // Plain patterns are names: they match themselves and nothing else.
  if (pattern.find_first_of("*?") == std::string::npos) {
    if (matches != (std::string_view(text).substr(0, 80) == pattern)) std::abort();
  }
  // A lone star matches every text; a pattern always matches itself when it has no "?" (each
  // star can take nothing... or its own star).
  if (!MatchPattern("*", text)) std::abort();
  if (pattern.size() <= 80 && pattern.find('?') == std::string::npos && !MatchPattern(pattern, pattern)) std::abort();

  const bool real = RealNamePattern(pattern).Matches(text);
  auto ascii = [](const std::string& s) {
    for (unsigned char c : s)
      if (c >= 0x80) return false;
    return true;
  };
  if (ascii(pattern) && ascii(text) && text.size() <= 80) {
    auto upper = [](std::string s) {
      for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      return s;
    };
    if (real != MatchPattern(upper(pattern), upper(text))) std::abort();
  }
  return 0;
}
