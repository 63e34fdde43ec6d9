/*
 * Turns catalogue values into the text the verbs print. The Append functions add to the end of the
 * caller's string, so a line can be built up in one buffer, and DateText and SizeText wrap them
 * for a single value. Names and comments take two steps: AppendCp437 or AppendValidUtf8 first
 * makes them UTF-8, then the tab, JSON or CSV writer escapes what its format cannot hold. Those
 * writers change only ASCII characters and pass other bytes through, so they rely on the first
 * step. Nothing is remembered between calls.
 */
#include "shell/verbs/verb_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text/cp437.h"

// The date is in the high word and the time in the low one. 0x189C49EB splits into 0x189C, which
// is year 12 after 1980, month 4, day 28, and 0x49EB, which is 9 hours, 15 minutes and 11
// two-second steps: "1992-04-28 09:15:22".
void AppendDate(std::string& out, int32_t stamp) {
  // From 2044 on the year sets the top bit and the stamp is negative; unsigned, the shifts bring
  // in zeros and not the sign.
  const uint32_t packed = static_cast<uint32_t>(stamp);
  const uint32_t date = packed >> 16, time = packed & 0xFFFF;
  const uint32_t year = (date >> 9) + 1980;
  // The fields are not checked against a calendar: a stamp of 0 prints as "1980-00-00 00:00:00".
  const uint32_t fields[] = {(date >> 5) & 0x0F, date & 0x1F, (time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2};
  const char separators[] = {'-', '-', ' ', ':', ':'};
  // Four digits of year and five fields of three characters make 19. There is no terminator, so
  // append must be given the length.
  char text[19];
  text[0] = static_cast<char>('0' + year / 1000);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  for (int i = 0; i < 5; ++i) {
    text[4 + 3 * i] = separators[i];
    text[5 + 3 * i] = static_cast<char>('0' + fields[i] / 10 % 10);
    text[6 + 3 * i] = static_cast<char>('0' + fields[i] % 10);
  }
  out.append(text, sizeof text);
}

std::string DateText(int32_t stamp) {
  std::string text;
  AppendDate(text, stamp);
  return text;
}

void AppendNumber(std::string& out, int64_t value) {
  char text[24];
  // The longest int64_t takes 20 characters, so 24 are enough. to_chars writes no terminator and
  // ignores the locale.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? end : text);
}

void AppendSize(std::string& out, double bytes) {
  // Below 2^53, about 9.007e15, a double holds whole numbers exactly and the conversion fits an
  // int64_t. NaN fails both comparisons and goes on below, where it prints as 0, as infinity does.
  if (bytes > -9.0e15 && bytes < 9.0e15) {
    AppendNumber(out, static_cast<int64_t>(std::llround(bytes)));
    return;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", std::isfinite(bytes) ? std::round(bytes) : 0.0);
  out += text;
}

std::string SizeText(double bytes) {
  std::string text;
  AppendSize(text, bytes);
  return text;
}

namespace {
bool PlainAscii(char c) { return static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F; }
}  // namespace

void AppendCp437(std::string& out, std::string_view cp437) {
  // Runs of plain ASCII, the rule in a catalogue, go in whole.
  size_t i = 0;
  while (i < cp437.size()) {
    size_t run = i;
    while (run < cp437.size() && PlainAscii(cp437[run])) ++run;
    out.append(cp437.data() + i, run - i);
    // The text ended with the run, so there is no byte left to convert.
    if (run == cp437.size()) break;
    AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(cp437[run])));
    i = run + 1;
  }
}

// Each round copies a run of ASCII, copies one checked character, or replaces one byte. E2 82 41
// gives U+FFFD twice and then "A".
void AppendValidUtf8(std::string& out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      size_t run = i + 1;
      while (run < bytes.size() && static_cast<uint8_t>(bytes[run]) < 0x80) ++run;
      out.append(bytes.data() + i, run - i);
      i = run;
      continue;
    }
    // The length the lead byte announces and the least code point of that length, so
    // overlong forms, surrogates and values past U+10FFFF are refused.
    size_t length = 0;
    char32_t cp = 0, least = 0;
    // Lead bytes 80 to C1 and F5 to FF match no case and leave length at 0, which marks them
    // invalid.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, least = 0x10000;
    // A character cut off by the end of the text is refused here, before the loop could read past
    // it.
    bool valid = length > 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const uint8_t more = static_cast<uint8_t>(bytes[i + k]);
      valid = (more & 0xC0) == 0x80;
      cp = (cp << 6) | (more & 0x3F);
    }
    // E0 80 80 comes to 0, below its least of 0x800; ED A0 80 comes to the surrogate 0xD800.
    valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      AppendUtf8(out, 0xFFFD);
      // Only one byte is passed over, so the next is tried as a lead byte itself.
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
}

void AppendTabField(std::string& out, std::string_view utf8) {
  // Replacement starts at the new field, leaving the tabs already in the line alone.
  const size_t start = out.size();
  out.append(utf8);
  for (size_t i = start; i < out.size(); ++i) {
    if (static_cast<uint8_t>(out[i]) < 0x20 || out[i] == 0x7F) out[i] = '?';
  }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  size_t i = 0;
  // Bytes of 0x80 and up count as plain, so UTF-8 characters are copied unescaped.
  auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<uint8_t>(c) >= 0x20 && c != 0x7F; };
  while (i < utf8.size()) {
    size_t run = i;
    while (run < utf8.size() && plain(utf8[run])) ++run;
    out.append(utf8.data() + i, run - i);
    if (run == utf8.size()) break;
    i = run + 1;
    const char c = utf8[run];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(static_cast<uint8_t>(c)));
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(utf8);
    return;
  }
  // 5" disk, put with a comma as 5" disk, old, is written "5"" disk, old".
  out.push_back('"');
  for (const char c : utf8) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string_view LabelOf(std::string_view volumeName) {
  return !volumeName.empty() && volumeName.back() == ':' ? volumeName.substr(0, volumeName.size() - 1) : volumeName;
}

std::string_view PathBelowVolume(std::string_view listingPath, size_t volumeNameLength) {
  // The length counts the colon, 5 for "WORK:". It is held to the path's size because substr
  // throws when it starts past the end.
  const std::string_view below = listingPath.substr(std::min(volumeNameLength, listingPath.size()));
  return below.empty() ? std::string_view("\\") : below;
}
