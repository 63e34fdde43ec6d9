#pragma once
// The table of the category texts the catalogue's nodes carry: each text once, by number.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The category texts in use, each blank-padded to 10 characters, by number; a text is kept
// while a node carries it. Number 0 is ten blanks and always there.
namespace categories {
uint16_t Intern(std::string_view text10);  // 0xFFFF when the table is full
void Retain(uint16_t number);
void Release(uint16_t number);
// The texts by number, kTextStride bytes apart (set up with the table, which never moves).
constexpr size_t kTextStride = 16;
inline const char* texts = nullptr;
const char* Text(uint16_t number);          // 10 characters
bool Full();                                // no room for another text
size_t InUse();                             // texts with at least one node (blanks aside)
}  // namespace categories
