// The cells of UTF-8 text: decoding as careful terminal programs decode, widths from libutf8proc.
#include "platform/terminal/screen_text.h"

#include <utf8proc.h>

#include <cstdlib>
#include <string>

#include "platform/text/cp437.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kDottedCircle = 0x25CC;  // what a mark is drawn over when it stands alone

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Variation selectors ask a terminal for another width (a text symbol drawn as a wide emoji),
// which would put the terminal out of step with the cells: they are left out.
bool IsVariationSelector(char32_t cp) { return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF); }

// Length of the UTF-8 sequence that starts at text[i], or 0 when the bytes there are no UTF-8;
// `taken` is then the maximal subpart to replace (at least one byte).
size_t SequenceAt(std::string_view text, size_t i, char32_t& cp, size_t& taken) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  taken = 1;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte (no overlongs, no surrogates)
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  cp = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if (i + k >= text.size()) return 0;
    const unsigned char next = byte(i + k);
    const unsigned char lo = k == 1 ? low : 0x80;
    const unsigned char hi = k == 1 ? high : 0xBF;
    if (next < lo || next > hi) return 0;
    cp = (cp << 6) | (next & 0x3F);
    taken = k + 1;
  }
  return length;
}

// The text as valid UTF-8: what cannot be shown as it stands is U+FFFD.
std::string Sanitised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t taken = 0;
    const size_t length = SequenceAt(text, i, cp, taken);
    if (length == 0) {
      AppendUtf8(out, kReplacement);
      i += taken;
      continue;
    }
    AppendUtf8(out, IsControl(cp) ? kReplacement : cp);
    i += length;
  }
  return out;
}

// The same text composed, so a name stored decomposed (an accent after its letter) shows as
// the letters CP437 has where it has them.
std::string Composed(const std::string& text) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0 || composed == nullptr) return text;
  std::string out(reinterpret_cast<const char*>(composed), static_cast<size_t>(length));
  std::free(composed);
  return out;
}

void AddMark(std::vector<ScreenChar>& chars, char32_t mark) {
  if (chars.empty()) chars.push_back(ScreenChar{kDottedCircle});
  for (char32_t& slot : chars.back().marks) {
    if (slot == 0) {
      slot = mark;
      return;
    }
  }
}

}  // namespace

std::vector<ScreenChar> ScreenChars(std::string_view utf8) {
  const std::string text = Composed(Sanitised(utf8));
  std::vector<ScreenChar> chars;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  for (utf8proc_ssize_t i = 0, size = static_cast<utf8proc_ssize_t>(text.size()); i < size;) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + i, size - i, &cp);
    if (length <= 0) break;  // cannot happen: the text was made valid
    i += length;
    const char32_t c = static_cast<char32_t>(cp);
    if (IsVariationSelector(c)) continue;
    const utf8proc_category_t category = utf8proc_category(cp);
    if (category == UTF8PROC_CATEGORY_CN || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP) {
      chars.push_back(ScreenChar{kReplacement});  // unassigned, or a line break in disguise
      continue;
    }
    const int width = utf8proc_charwidth(cp);
    if (width == 0) {
      if (category != UTF8PROC_CATEGORY_CF) AddMark(chars, c);
      continue;
    }
    chars.push_back(ScreenChar{c, {}, width >= 2 ? 2 : 1});
  }
  return chars;
}

int CellWidth(const std::vector<ScreenChar>& chars) {
  int width = 0;
  for (const ScreenChar& ch : chars) width += ch.width;
  return width;
}
