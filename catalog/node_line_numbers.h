#pragma once
// The numbers of a node line as every reader of the catalogue file takes them: the fast road's
// plain decimals within one line, and the careful road's tokens (everything up to a blank or
// control character), as integers in a range or as reals.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/text_numbers.h"

namespace node_line {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at p, up to eight of them, read as one word: how many there are, and their value.
// Eight bytes from p must be readable. A byte is a digit when it is '0' + 0..9: subtracting '0'
// and adding 0x76 sets the top bit of every other byte; borrows and carries only reach bytes
// after the first that is not a digit, which are not looked at.
[[gnu::always_inline]] inline int EightDigits(const char* p, uint64_t& value) {
  uint64_t chunk;
  std::memcpy(&chunk, p, sizeof chunk);
  const uint64_t x = chunk - 0x3030303030303030ULL;
  const uint64_t notDigits = (x | (x + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
  const int count = notDigits ? __builtin_ctzll(notDigits) / 8 : 8;
  if (count == 0) {
    value = 0;
    return 0;
  }
  // The digits moved to the top, zeros before them; then pairs, fours and eights combined.
  uint64_t v = x << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
  v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFULL;
  value = v;
  return count;
}

// A plain decimal integer of at most ten digits within the line [position, end), after blanks
// and tabs, ended by the line's end or a blank or control character; false for anything else
// (the careful road then decides). limit: how far bytes may be read (past the line).
[[gnu::always_inline]] inline bool FastInteger(const char*& position, const char* end, const char* limit,
                                               int64_t& value) {
  const char* p = position;  // a local: the loop keeps it in a register
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* digits = p;
  int64_t v = 0;
  if (limit - p >= 16) {
    // The line's end is a CR or LF, so a run of digits never goes past it.
    uint64_t first = 0;
    const int n = EightDigits(p, first);
    v = static_cast<int64_t>(first);
    p += n;
    if (n == 8) {
      static constexpr int64_t kScale[] = {1, 10, 100};
      uint64_t more = 0;
      const int m = EightDigits(p, more);
      if (m > 2) return false;  // more than ten digits: not a number of this file
      v = v * kScale[m] + static_cast<int64_t>(more);
      p += m;
    }
  } else {
    const char* last = end - p > 10 ? p + 10 : end;
    while (p < last && IsDigit(*p)) v = v * 10 + (*p++ - '0');
  }
  if (p == digits || (p < end && static_cast<uint8_t>(*p) > ' ')) return false;
  value = negative ? -v : v;
  position = p;
  return true;
}

// A token as a whole number of the text-file rules (the definitions file's too: decimal, or
// "$" and hexadecimal digits) in [lo, hi]; false for anything else.
inline bool TokenInteger(const std::string& token, int64_t lo, int64_t hi, int64_t& value) {
  return TextInteger(token, value) && value >= lo && value <= hi;
}

// A token as a real of the text-file rules: sign, digits with an optional fraction, an
// optional exponent; false for anything else.
inline bool TokenReal(const std::string& token, double& value) { return TextReal(token, value); }

// The fields of the fast road over a line [begin, end) whose line end follows it, the form the
// writer gives a node line: numbers plain decimals within the line, read where they stand.
// limit: how far bytes may be read. A reader that must consume the line derives its own End.
class FastFields {
 public:
  FastFields(const char* begin, const char* end, const char* limit) : p_(begin), end_(end), limit_(limit) {}
  bool Integer(int64_t& value) {
    return FastInteger(p_, end_, limit_, value) && value >= INT32_MIN && value <= INT32_MAX;
  }
  bool Real(double& value) {
    int64_t whole;
    if (!FastInteger(p_, end_, limit_, whole)) return false;
    value = static_cast<double>(whole);
    return true;
  }
  bool Blank() { return true; }
  bool Separator() {
    if (p_ < end_) ++p_;
    return true;
  }
  bool Text(std::string_view& text, size_t width) {
    const size_t n = std::min(static_cast<size_t>(end_ - p_), width);
    text = {p_, n};
    p_ += n;
    return true;
  }
  bool Flag(bool& flag) {
    flag = p_ < end_ && *p_++ == kSet;
    return true;
  }
  bool End() { return true; }

 private:
  const char* p_;
  const char* end_;
  const char* limit_;
};

}  // namespace node_line
