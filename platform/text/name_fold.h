#pragma once
// Names of today compared without regard to case, as a search compares them: UTF-8 text as
// Unicode characters, case folded (ß as ss, Σ and σ alike) and composed (an accent typed apart
// from its letter is the accented letter), from the Unicode tables of libutf8proc.
#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence that starts at text[at] (1 for ASCII); 0 when the bytes
// there are no UTF-8 (a stray continuation byte, an overlong form, a surrogate, a sequence cut
// short).
size_t Utf8SequenceLength(std::string_view text, size_t at);
bool IsUtf8(std::string_view text);

// The characters of UTF-8 text case folded and composed. A byte that is no UTF-8 becomes a
// character of its own that no text typed can give (U+DC00 and the byte), so it matches itself
// alone.
std::u32string FoldedName(std::string_view utf8);
// The same into out (its room kept, for folding many names in a row).
void FoldName(std::string_view utf8, std::u32string& out);
