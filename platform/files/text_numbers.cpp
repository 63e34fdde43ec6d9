// The numbers of DOS text files.
#include "platform/files/text_numbers.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Conversions that never follow the user's locale: a file reads the same everywhere.
locale_t CLocale() {
  // Made at the first call and kept for the life of the process, so callers must not free it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

bool TextInteger(std::string_view token, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= token.size()) return false;
  uint64_t magnitude = 0;
  const char* last = token.data() + token.size();
  // An unsigned from_chars takes no sign or "0x" prefix of its own, so "+-5" and "$0x1F" fail,
  // while "-$10" gives -16. It must also use up the whole token: "12A" stops at the A and is
  // refused.
  auto [ptr, ec] = std::from_chars(token.data() + i, last, magnitude, base);
  if (ec != std::errc() || ptr != last) return false;
  // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
  if (magnitude > static_cast<uint64_t>(INT32_MAX) + (negative ? 1 : 0)) return false;
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool TextReal(std::string_view token, double& value) {
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const size_t first = i;
  size_t digits = 0;
  while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  // Fifteen digits stay below 2^53, so the double holds the number exactly; longer ones go to
  // strtod_l.
  if (digits > 0 && digits <= 15 && i == token.size()) {
    // The common case, a whole byte count: exact without a conversion routine.
    int64_t whole = 0;
    for (size_t k = first; k < i; ++k) whole = whole * 10 + (token[k] - '0');
    value = token[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) ++i, ++digits;
  }
  // Digits on either side of the point will do: "5." and ".5" pass, "." does not.
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < token.size() && IsDigit(token[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  // The scan has admitted only plain decimal forms, so strtod_l never sees "inf", "nan" or
  // hexadecimal. The copy gives it the terminating zero a string_view may lack.
  if (i != token.size()) return false;
  const std::string text(token);
  const double parsed = strtod_l(text.c_str(), nullptr, CLocale());
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}
