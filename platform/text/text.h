#pragma once
// Text helpers: upper case, padding and cutting strings of code page 437. They draw
// nothing, so every layer from the model up may use them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/capacities.h"
#include "platform/text/cp437.h"

// Copy cut to kTextCapacity (80) characters, every character upper-cased.
std::string UpperCase(const std::string& s);
// Every character upper-cased, none cut: for a whole path, which may be longer.
std::string UpperCaseWhole(std::string_view s);
// Exactly `width` characters: blanks appended, a longer input cut.
std::string PadRight(const std::string& s, int width);
// At least `width` characters: blanks put in front; a longer input is returned whole.
std::string PadLeft(const std::string& s, int width);
// A string cut to at most max characters (assigning a longer string cuts it silently).
std::string Cut(const std::string& text, size_t max);
