#pragma once
// Code page 437: one table, used both ways (display and typed characters).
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
// UTF-8 text (a host name) as CP437: characters CP437 lacks, control characters and bytes that
// are no UTF-8 become "_".
std::string Utf8ToCp437(std::string_view utf8);
