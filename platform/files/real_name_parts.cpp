// DOS path parts that carry real names.
#include "platform/files/real_name_parts.h"

#include <cstdio>

namespace {

constexpr char kRealNameMark = '\x01';
constexpr char kEscape = '\x02';

// Separators, the drive's colon (which a DOS name never holds past the drive) and control bytes.
bool Escaped(unsigned char ch) { return ch < 0x20 || ch == 0x7F || ch == '\\' || ch == '/' || ch == ':'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string WithRealName(std::string_view dosName, std::string_view realName) {
  std::string part(dosName);
  if (realName.empty()) return part;
  part += kRealNameMark;
  for (unsigned char ch : realName) {
    if (!Escaped(ch)) {
      part += static_cast<char>(ch);
      continue;
    }
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", ch);
    part += kEscape;
    part += hex;
  }
  return part;
}

void SplitRealName(std::string_view part, std::string& dosName, std::string& realName) {
  const size_t mark = part.find(kRealNameMark);
  dosName.assign(part.substr(0, mark));
  realName.clear();
  if (mark == std::string_view::npos) return;
  for (size_t i = mark + 1; i < part.size(); ++i) {
    if (part[i] == kEscape && i + 2 < part.size() && HexValue(part[i + 1]) >= 0 && HexValue(part[i + 2]) >= 0) {
      realName += static_cast<char>(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2]));
      i += 2;
    } else {
      realName += part[i];
    }
  }
}

std::string WithoutRealNames(std::string_view dosPath) {
  std::string out;
  for (size_t i = 0; i < dosPath.size(); ++i) {
    if (dosPath[i] != kRealNameMark) {
      out += dosPath[i];
      continue;
    }
    // The real name runs to the next separator: it holds none of its own.
    while (i + 1 < dosPath.size() && dosPath[i + 1] != '\\' && dosPath[i + 1] != '/') ++i;
  }
  return out;
}
