// Case folding of names through libutf8proc.
#include "platform/text/name_fold.h"

#include <utf8proc.h>

#include <vector>

namespace {

// A surrogate, which Utf8SequenceLength refuses, so no decoded character equals it. Its low eight
// bits are zero, so FoldName can OR the byte in: 0xE4 gives U+DCE4.
constexpr char32_t kStrayByte = 0xDC00;

// Folds one piece of valid UTF-8 onto out.
void FoldPiece(std::string_view piece, std::u32string& out) {
  if (piece.empty()) return;
  constexpr utf8proc_option_t kOptions =
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(piece.data());
  const auto length = static_cast<utf8proc_ssize_t>(piece.size());
  // Folding seldom makes more characters than there were bytes; the first call says so when it does.
  thread_local std::vector<utf8proc_int32_t> buffer;
  buffer.resize(piece.size() + 4);
  utf8proc_ssize_t n = utf8proc_decompose(bytes, length, buffer.data(), static_cast<utf8proc_ssize_t>(buffer.size()), kOptions);
  if (n > static_cast<utf8proc_ssize_t>(buffer.size())) {
    buffer.resize(static_cast<size_t>(n));
    n = utf8proc_decompose(bytes, length, buffer.data(), n, kOptions);
  }
  // Decomposing has folded the case and ordered the marks; this composes in place, so e with
  // U+0301 shrinks from two characters to one and only the first n entries count.
  if (n >= 0) n = utf8proc_normalize_utf32(buffer.data(), n, kOptions);
  if (n < 0) {
    // Not to be had from the tables (it cannot happen for valid UTF-8): the characters as they are.
    for (size_t i = 0; i < piece.size(); ++i) out.push_back(static_cast<unsigned char>(piece[i]));
    return;
  }
  out.append(buffer.begin(), buffer.begin() + n);
}

}  // namespace

size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong two-byte forms, so they are refused here and the
  // overlong test below needs only lengths 3 and 4.
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The shift leaves a mask for the lead's payload bits: 0x1F, 0x0F or 0x07. For ß, bytes C3 9F,
  // that gives 3, then 3 << 6 | 0x1F = 0xDF.
  char32_t cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (next & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::u32string FoldedName(std::string_view utf8) {
  std::u32string out;
  FoldName(utf8, out);
  return out;
}

// Each valid run is folded whole, so that an accent can compose with its letter; a bad byte ends
// the run and the scan resumes one byte on. The bytes 61 FF 62 give a, U+DCFF, b.
void FoldName(std::string_view utf8, std::u32string& out) {
  out.clear();
  size_t start = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = Utf8SequenceLength(utf8, i);
    if (length != 0) {
      i += length;
      continue;
    }
    FoldPiece(utf8.substr(start, i - start), out);
    out.push_back(kStrayByte | static_cast<unsigned char>(utf8[i]));
    start = ++i;
  }
  FoldPiece(utf8.substr(start), out);
}
