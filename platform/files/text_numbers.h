#pragma once
// The numbers of DOS text files, read one way for every file that holds them (the catalogue,
// the definitions file). A number is the token Read takes: the characters after any blanks,
// tabs and line ends up to the next blank or control character.
#include <cstdint>
#include <string_view>

// A whole number: an optional sign, then decimal digits, or "$" and hexadecimal digits, within
// the 32 bits of a long integer. False for anything else: a bad numeric format.
bool TextInteger(std::string_view token, int64_t& value);
// A real number: an optional sign, digits with an optional fraction, an optional exponent (no
// hexadecimal form). One too large for a double is a bad numeric format; one too small for it
// reads as zero.
bool TextReal(std::string_view token, double& value);
