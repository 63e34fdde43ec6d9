/*
 * Paints the opening screen from top to bottom and then holds the program until a key arrives. The
 * big name is stored as plain characters and turned into box-drawing codes one row at a time, just
 * before it is written.
 */
#include "shell/title_screen.h"

#include <cstdint>
#include <string>

#include "ui/frame.h"
#include "ui/screen_helpers.h"

namespace {

constexpr uint8_t kFrameAttr = 8;
constexpr uint8_t kBracketAttr = 14;
constexpr uint8_t kRevisionAttr = 11;
constexpr uint8_t kVersionAttr = 12;
constexpr uint8_t kNameAttr = 13;

// The product name in double-line box characters, drawn with placeholders that read easily:
// = ═  | ║  [ ╔  ] ╗  { ╚  } ╝  T ╦  < ╠  > ╣.
constexpr const char* kBigName[5] = {
    "[=]  [==] [==] |  | [==] [] | [=== ",
    "| {] |  | |  | |  | |  | || | |    ",
    "|  | |  | <=T} |  | <==> |{]| <==  ",
    "| [} |  | | {] {][} |  | | || |    ",
    "{=}  {==} |  |  {}  |  | | {} {=== ",
};

// Gives the code page 437 byte for a placeholder. One character becomes one byte, so the columns
// stay aligned; spaces pass through unchanged.
uint8_t BoxChar(char placeholder) {
  switch (placeholder) {
    case '=': return 0xCD;
    case '|': return 0xBA;
    case '[': return 0xC9;
    case ']': return 0xBB;
    case '{': return 0xC8;
    case '}': return 0xBC;
    case 'T': return 0xCB;
    case '<': return 0xCC;
    case '>': return 0xB9;
    default: return static_cast<uint8_t>(placeholder);
  }
}

}  // namespace

void TitleScreen() {
  ClearScreen(7);
  // Drawn before the texts, because the revision and the key prompt overwrite parts of its top and
  // bottom edges, rows 1 and 24.
  DrawFrame(1, 1, 80, 24, kFrameAttr, FrameStyle::Single);
  FastWrite("[ ", 1, 30, kBracketAttr);
  FastWrite("Revision 05/02/92", 1, 32, kRevisionAttr);
  FastWrite(" ]", 1, 49, kBracketAttr);
  FastWrite("Version: 5.7.4     ", 2, 57, kVersionAttr);
  for (int line = 0; line < 5; ++line) {
    std::string text;
    for (const char* p = kBigName[line]; *p; ++p) text += static_cast<char>(BoxChar(*p));
    // The five lines land on rows 4 to 8, all starting at column 22.
    FastWrite(text, 4 + line, 22, kNameAttr);
  }
  FastWrite("[ Press Any Key To Start Dorvane! ]", 24, 22, kBracketAttr);
  // WaitKey empties the buffer first, so keys typed before the screen showed do not end it.
  while (WaitKey() == 0) {
  }
}
