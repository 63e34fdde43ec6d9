#include "ui/screen_helpers.h"

#include "platform/screen.h"
#include "ui/palette.h"

uint16_t WriteAttr = 7;
uint8_t LastEditKey = 0;
uint8_t TextAttr = 7;

void ClearArea(int left, int top, int right, int bottom, int slot) {
  TextAttr = TextOnSlotBackground(TextAttr, slot);
  TheScreen().Fill(left, top, right, bottom, ' ', TextAttr);
  TheScreen().GotoXY(1, 1);
}

void HideCursor() { TheScreen().SetCursorShape(0x20, 0); }

void NormalCursor() { TheScreen().SetCursorShape(6, 7); }

uint8_t UpCaseChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 32);
  switch (ch) {
    case 0x87: return 0x80;  // ç Ç
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return ch;
  }
}

std::string UpperCase(const std::string& s) {
  std::string out = s.substr(0, 80);
  for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return out;
}

std::string PadRight(const std::string& s, int width) {
  if (width <= 0) return "";
  std::string out = s.substr(0, static_cast<size_t>(width));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string PadLeft(const std::string& s, int width) {
  if (width <= 0 || static_cast<int>(s.size()) >= width) return s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string Cut(const std::string& text, size_t max) {
  return text.size() <= max ? text : text.substr(0, max);
}

namespace {
bool IsHighlightChar(uint8_t ch) {
  return ch == 0x1A || ch == 0x1B || ch == '*' || (ch >= '0' && ch <= '9') || ch == '<' ||
         ch == '>' || ch == '?' || (ch >= 'A' && ch <= 'Z');
}
}  // namespace

void WriteHighlighted(int col, int row, const std::string& s) {
  const uint8_t high = MenuHighlightAttr();
  const uint8_t text = MenuTextAttr();
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(s[i]);
    WriteAttr = IsHighlightChar(ch) ? high : text;
    TheScreen().Put(col + static_cast<int>(i), row, ch, static_cast<uint8_t>(WriteAttr));
  }
}

void DiscardMouseEvents() {
  Keyboard& kb = TheKeyboard();
  std::vector<KeyWord> kept;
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
