#pragma once
// How a name of today (UTF-8, as a host or an archive stores it) takes cells on the screen:
// each character with its display width from the Unicode tables, never the locale's, so the
// layout is the same on every terminal and in every test.
#include <string_view>
#include <vector>

#include "platform/terminal/screen.h"

// The characters of UTF-8 text as the screen shows them, composed (NFC). Each maximal piece of
// bytes that is no UTF-8 and each control character is one U+FFFD, as careful terminal programs
// show them: nothing of the text ever reaches the terminal as a control. A combining mark goes
// over the character before it (over a dotted circle when nothing stands before it); other
// characters of no width (joiners, direction marks) are left out.
std::vector<ScreenChar> ScreenChars(std::string_view utf8);

// Cells the characters take.
int CellWidth(const std::vector<ScreenChar>& chars);
