// Upper case, padding and cutting of CP437 strings.
#include "platform/text/text.h"

uint8_t UpCaseChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 32);
  switch (ch) {
    case 0x87: return 0x80;  // ç Ç
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return ch;
  }
}

std::string UpperCase(const std::string& s) {
  std::string out = s.substr(0, 80);
  for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return out;
}

std::string PadRight(const std::string& s, int width) {
  if (width <= 0) return "";
  std::string out = s.substr(0, static_cast<size_t>(width));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string PadLeft(const std::string& s, int width) {
  if (width <= 0 || static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string Cut(const std::string& text, size_t max) {
  return text.size() <= max ? text : text.substr(0, max);
}
