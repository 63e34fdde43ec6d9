#include "shell/verbs/verb_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/text/cp437.h"

void AppendDate(std::string& out, int32_t stamp) {
  const uint32_t packed = static_cast<uint32_t>(stamp);
  const uint32_t date = packed >> 16, time = packed & 0xFFFF;
  const uint32_t year = (date >> 9) + 1980;
  const uint32_t fields[] = {(date >> 5) & 0x0F, date & 0x1F, (time >> 11) & 0x1F, (time >> 5) & 0x3F, (time & 0x1F) * 2};
  const char separators[] = {'-', '-', ' ', ':', ':'};
  out.push_back(static_cast<char>('0' + year / 1000));
  out.push_back(static_cast<char>('0' + year / 100 % 10));
  out.push_back(static_cast<char>('0' + year / 10 % 10));
  out.push_back(static_cast<char>('0' + year % 10));
  for (int i = 0; i < 5; ++i) {
    out.push_back(separators[i]);
    out.push_back(static_cast<char>('0' + fields[i] / 10 % 10));
    out.push_back(static_cast<char>('0' + fields[i] % 10));
  }
}

std::string DateText(int32_t stamp) {
  std::string text;
  AppendDate(text, stamp);
  return text;
}

void AppendNumber(std::string& out, int64_t value) {
  char text[24];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? end : text);
}

std::string SizeText(double bytes) {
  char text[48];
  if (bytes > -9.0e15 && bytes < 9.0e15) {
    const auto [end, error] = std::to_chars(text, text + sizeof text, static_cast<int64_t>(std::llround(bytes)));
    return std::string(text, error == std::errc() ? end : text);
  }
  std::snprintf(text, sizeof text, "%.0f", std::isfinite(bytes) ? std::round(bytes) : 0.0);
  return text;
}

void AppendCp437(std::string& out, std::string_view cp437) {
  for (const char c : cp437) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) out.push_back(c);
    else AppendUtf8(out, Cp437ToUnicode(byte));
  }
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The length the lead byte announces and the least code point of that length, so
    // overlong forms, surrogates and values past U+10FFFF are refused.
    size_t length = 0;
    char32_t cp = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, least = 0x10000;
    bool valid = length > 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const uint8_t more = static_cast<uint8_t>(bytes[i + k]);
      valid = (more & 0xC0) == 0x80;
      cp = (cp << 6) | (more & 0x3F);
    }
    valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      AppendUtf8(out, 0xFFFD);
      ++i;
      continue;
    }
    out.append(bytes.substr(i, length));
    i += length;
  }
}

void AppendTabField(std::string& out, std::string_view utf8) {
  for (const char c : utf8) out.push_back(static_cast<uint8_t>(c) < 0x20 || c == 0x7F ? '?' : c);
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  for (const char c : utf8) {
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
  const std::string_view below = listingPath.substr(std::min(volumeNameLength, listingPath.size()));
  return below.empty() ? std::string_view("\\") : below;
}
