/*
 * Draws in palette colours on the shared screen and filters keys from the shared keyboard.
 * TextAttr and WriteAttr carry over between calls, so a clear builds on the attribute an earlier
 * call left.
 */
#include "ui/screen_helpers.h"

#include "platform/terminal/screen.h"
#include "ui/palette.h"

uint16_t WriteAttr = 7;
uint8_t LastEditKey = 0;
uint8_t TextAttr = 7;

void ResetScreenRunState() {
  WriteAttr = 7;
  LastEditKey = 0;
  TextAttr = 7;
}

void ClearArea(int left, int top, int right, int bottom, int slot) {
  // The result is stored back: foreground and blink survive a series of clears while the
  // background follows the latest slot.
  TextAttr = TextOnSlotBackground(TextAttr, slot);
  TheScreen().Fill(left, top, right, bottom, ' ', TextAttr);
  TheScreen().GotoXY(1, 1);
}

void HideCursor() { TheScreen().SetCursorShape(0x20, 0); }

void NormalCursor() { TheScreen().SetCursorShape(6, 7); }

namespace {
bool IsHighlightChar(uint8_t ch) {
  return ch == 0x1A || ch == 0x1B || ch == '*' || (ch >= '0' && ch <= '9') || ch == '<' ||
         ch == '>' || ch == '?' || (ch >= 'A' && ch <= 'Z');
}
}  // namespace

void WriteHighlighted(int col, int row, const std::string& s) {
  const uint8_t high = MenuHighlightAttr();
  const uint8_t text = MenuTextAttr();
  // Each byte takes one column; an empty string leaves WriteAttr as it was.
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(s[i]);
    WriteAttr = IsHighlightChar(ch) ? high : text;
    TheScreen().Put(col + static_cast<int>(i), row, ch, static_cast<uint8_t>(WriteAttr));
  }
}

void DiscardMouseEvents() {
  Keyboard& kb = TheKeyboard();
  std::vector<KeyWord> kept;
  // The buffer is emptied before any key goes back, since a key stuffed inside this loop would be
  // read again and the loop might never end.
  while (kb.KeyWaiting()) {
    const KeyWord key = kb.ReadKey();
    if (key != keys::kMouseLeft && key != keys::kMouseRight && key != keys::kMouseBoth) {
      kept.push_back(key);
    }
  }
  // Stuffing puts a key in front, so the kept keys go back last first.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) kb.StuffKey(*it);
}

KeyWord WaitKey() {
  // Keys typed ahead are dropped first, so they cannot answer a prompt the user has not yet seen.
  TheKeyboard().Flush();
  const KeyWord key = TheKeyboard().ReadKey();
  if (key == keys::kMouseLeft) return keys::kEnter;
  if (key == keys::kMouseRight) return keys::kEsc;
  return key;
}

void FastWrite(const std::string& s, int row, int col, uint8_t attr) {
  TheScreen().WriteString(col, row, s, attr);
}

void ClearScreen(uint8_t attr) {
  TextAttr = attr;
  TheScreen().Clear(attr);
  TheScreen().GotoXY(1, 1);
}
