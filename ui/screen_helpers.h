#pragma once
// Small routines every screen uses: clearing a rectangle in a palette colour, the hardware
// cursor, prompts with highlighted key letters, one-key waits; and the text helpers.
#include <cstdint>
#include <string>

#include "platform/terminal/keyboard.h"
#include "platform/text/text.h"

// The current write attribute (low byte used). Screens set it before writing; the line editor
// writes its one-line fields in it; WriteHighlighted leaves the attribute of its last character.
extern uint16_t WriteAttr;
// Character code of the key that ended the last EditLine: one of edit_keys (ui/line_editor.h).
extern uint8_t LastEditKey;
// The kit's text attribute: ClearArea keeps its foreground and takes a new background.
extern uint8_t TextAttr;

// WriteAttr, LastEditKey and TextAttr as the run starts.
void ResetScreenRunState();

// Blanks the rectangle (inclusive) in the background colour of colour slot `slot`; the cursor
// goes to column 1, row 1.
void ClearArea(int left, int top, int right, int bottom, int slot);
void HideCursor();
// Underline cursor, scan lines 6 to 7.
void NormalCursor();

// Writes s from (col, row): capitals, digits, arrows, *, <, > and ? in Menu Highlights, the rest
// in Menu Text, on Menu Background.
void WriteHighlighted(int col, int row, const std::string& s);
// Discards the keys waiting, then waits for one; left button = Enter, right button = Esc.
KeyWord WaitKey();
// The kit's direct screen write: no cursor movement.
void FastWrite(const std::string& s, int row, int col, uint8_t attr);
// Clears the whole screen in attr and makes it the text attribute; cursor to 1,1.
void ClearScreen(uint8_t attr);

// Takes every mouse button word waiting in the key buffer, keeping the other keys in order.
void DiscardMouseEvents();
