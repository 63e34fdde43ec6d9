#pragma once
// Code page 437: one table, used both ways (display and typed characters), and one table of
// its case pairs, used both ways too (upper and lower case).
#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point shown for a CP437 byte (0x00..0x1F as the PC's graphic symbols, 0 as blank).
char32_t Cp437ToUnicode(uint8_t ch);
// CP437 byte of a code point, or -1 when CP437 has no such character.
int UnicodeToCp437(char32_t cp);
// A CP437 string as UTF-8 (each byte one character).
std::string Cp437ToUtf8(std::string_view text);
// Appends the UTF-8 encoding of cp.
void AppendUtf8(std::string& out, char32_t cp);
// A name in CP437 as a host holds it: ASCII as it is, each byte of the high half its character
// in UTF-8 (the DOS name 8E 52 47 45 52 is the host's "ÄRGER").
std::string Cp437NameToUtf8(std::string_view name);
// UTF-8 text (a host name) as CP437: characters CP437 lacks, control characters and bytes that
// are no UTF-8 become "_".
std::string Utf8ToCp437(std::string_view utf8);

namespace cp437_case {
struct Pair {
  uint8_t small;
  uint8_t capital;
};
// The accented small letters that have a capital in the code page (the others, such as â,
// stay as they are); a to z are the other pairs.
inline constexpr Pair kAccented[] = {
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
};
struct Tables {
  uint8_t upper[256];
  uint8_t lower[256];
};
constexpr Tables MakeTables() {
  Tables t{};
  for (int ch = 0; ch < 256; ++ch) t.upper[ch] = t.lower[ch] = static_cast<uint8_t>(ch);
  for (int ch = 'a'; ch <= 'z'; ++ch) {
    t.upper[ch] = static_cast<uint8_t>(ch - 'a' + 'A');
    t.lower[ch - 'a' + 'A'] = static_cast<uint8_t>(ch);
  }
  for (const Pair& pair : kAccented) {
    t.upper[pair.small] = pair.capital;
    t.lower[pair.capital] = pair.small;
  }
  return t;
}
inline constexpr Tables kTables = MakeTables();
}  // namespace cp437_case

// Upper case of a CP437 character: a to z and the accented small letters that have a capital.
inline uint8_t UpCaseChar(uint8_t ch) { return cp437_case::kTables.upper[ch]; }
// Lower case: the small letter of each of those capitals.
inline uint8_t LowCaseChar(uint8_t ch) { return cp437_case::kTables.lower[ch]; }
// The same for the ASCII letters alone, for host names: their bytes above 127 are UTF-8, not
// letters of the code page.
inline uint8_t UpCaseAscii(uint8_t ch) { return ch < 0x80 ? UpCaseChar(ch) : ch; }
inline uint8_t LowCaseAscii(uint8_t ch) { return ch < 0x80 ? LowCaseChar(ch) : ch; }
