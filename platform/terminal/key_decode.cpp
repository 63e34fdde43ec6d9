// The pure decoder of terminal input into PC key words.
#include "platform/terminal/key_decode.h"

#include <curses.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace {
using Kind = DecodeResult::Kind;

DecodeResult Key(KeyWord key) { return {Kind::kKey, key}; }
DecodeResult Ignored() { return {Kind::kIgnored, 0}; }
DecodeResult NeedMore() { return {Kind::kNeedMore, 0}; }

// Scan codes of the grey keys and function keys, and what Shift, Ctrl and Alt make of them on a
// PC keyboard. Shift with a grey key gives the plain code, as the BIOS does.
struct ExtendedKey {
  uint8_t plain, shift, ctrl, alt;
};
constexpr ExtendedKey kExtended[] = {
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x4C, 0x4C, 0x8F, 0x00},  // keypad 5 without Num Lock
};

const ExtendedKey* FindExtended(uint8_t plainScan) {
  for (const auto& e : kExtended)
    if (e.plain == plainScan) return &e;
  return nullptr;
}

KeyWord FunctionKey(int n) { return static_cast<KeyWord>(kExtended[9 + n].plain << 8); }

// Modifier parameter of an xterm-style sequence: 2 Shift, 3 Alt, 5 Ctrl, and their sums.
KeyWord WithModifier(KeyWord plain, int modifier) {
  if (modifier <= 1) return plain;
  int bits = modifier - 1;
  const ExtendedKey* e = FindExtended(static_cast<uint8_t>(plain >> 8));
  if (!e) return plain;
  uint8_t scan = e->plain;
  if (bits & 4) {
    scan = e->ctrl;
  } else if (bits & 2) {
    scan = e->alt;
  } else if (bits & 1) {
    scan = e->shift;
  }
  return scan ? static_cast<KeyWord>(scan << 8) : 0;
}

// Keys of the final byte of "ESC [ 1 ; m X" and "ESC O X".
KeyWord FinalByteKey(int final) {
  switch (final) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return keys::kRight;
    case 'D': return keys::kLeft;
    case 'H': return keys::kHome;
    case 'F': return keys::kEnd;
    case 'E': return 0x4C00;
    case 'P': return keys::kF1;
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return 0;
  }
}

// "ESC [ n ~" keys (VT220 and xterm numbering).
KeyWord TildeKey(int n) {
  switch (n) {
    case 1: case 7: return keys::kHome;
    case 2: return keys::kIns;
    case 3: return keys::kDel;
    case 4: case 8: return keys::kEnd;
    case 5: return keys::kPgUp;
    case 6: return keys::kPgDn;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11);
    case 23: case 24: return FunctionKey(n - 12);
    default: return 0;
  }
}

// Application keypad ("ESC O p" .. "ESC O y" and the operators) as the PC keypad gives them:
// the character with the keypad's own scan code.
KeyWord KeypadKey(int final) {
  static constexpr uint8_t kDigitScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (final >= 'p' && final <= 'y') return static_cast<KeyWord>(kDigitScan[final - 'p'] << 8 | ('0' + final - 'p'));
  switch (final) {
    case 'M': return keys::kKeypadEnter;
    case 'j': return 0x372A;  // *
    case 'k': return 0x4E2B;  // +
    case 'm': return 0x4A2D;  // -
    case 'n': return 0x532E;  // .
    case 'o': return 0xE02F;  // /
    default: return 0;
  }
}

// Control bytes. Ctrl+H, Ctrl+I and Ctrl+M cannot be told from Backspace, Tab and Enter: a
// terminal sends the same byte, so they arrive as those keys. Ctrl+[ is Esc for the same reason.
KeyWord ControlKey(int b) {
  switch (b) {
    case 0: return 0x0300;  // Ctrl+Space / Ctrl+@ (Ctrl+2 on the PC)
    case 8: case 127: return keys::kBackspace;  // terminals send DEL or BS for Backspace
    case 9: return keys::kTab;
    case 13: return keys::kEnter;
    // Line feed comes from terminals that send it for Enter; Ctrl+J is not told apart.
    case 10: return keys::kEnter;
    case 28: return 0x2B1C;  // Ctrl+backslash
    case 29: return 0x1B1D;  // Ctrl+]
    case 30: return 0x071E;  // Ctrl+^
    case 31: return 0x0C1F;  // Ctrl+_
    default:
      if (b >= 1 && b <= 26) return static_cast<KeyWord>((KeyWordForChar(static_cast<uint8_t>('a' + b - 1)) & 0xFF00) | b);
      return 0;
  }
}

// Puts taken units back in their order.
void PushBackAll(InputQueue& input, const std::vector<int>& taken) {
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) input.PushBack(*it);
}

bool IsByte(int u) { return u >= 0 && u <= 0xFF; }

// Alt+key from an 8-bit meta byte, when the low seven bits are a printable character.
DecodeResult MetaKey(int b) {
  int low = b & 0x7F;
  if (low < 0x20 || low > 0x7E) return Ignored();
  KeyWord alt = AltKeyWord(KeyWordForChar(static_cast<uint8_t>(low)));
  return alt ? Key(alt) : Ignored();
}

// A control sequence "ESC [ ..." whose ESC and "[" have been taken.
DecodeResult DecodeCsi(InputQueue& input, bool timedOut) {
  std::vector<int> taken;
  std::string params;
  constexpr size_t kLongest = 32;
  for (;;) {
    int u;
    if (!input.Take(u)) {
      if (!timedOut) {
        PushBackAll(input, taken);
        input.PushBack('[');
        input.PushBack(27);
        return NeedMore();
      }
      // Esc then "[" typed alone is Alt+[; a sequence cut short gives nothing.
      if (taken.empty()) return Key(AltKeyWord(KeyWordForChar('[')));
      return Ignored();
    }
    if (!IsByte(u) || u < 0x20 || u == 0x7F) {
      // Something that cannot belong to a sequence: the sequence ends there, unknown.
      input.PushBack(u);
      return Ignored();
    }
    taken.push_back(u);
    // The Linux console's "ESC [ [ A" .. "ESC [ [ E" are F1 .. F5.
    if (taken.size() == 2 && taken[0] == '[') {
      if (u >= 'A' && u <= 'E') return Key(FunctionKey(u - 'A' + 1));
      return Ignored();
    }
    if (taken.size() == 1 && u == '[') continue;
    if (u >= 0x40 && u <= 0x7E) break;  // final byte
    if (params.size() <= kLongest) params += static_cast<char>(u);
  }
  // Anything longer is noise, not a key: dropped whole, up to its final byte.
  if (taken.size() > kLongest) return Ignored();
  int final = taken.back();
  // Parameters: numbers separated by ";"; anything else (private markers such as "<" of mouse
  // reports, which curses handles itself) makes the sequence unknown.
  std::vector<int> numbers;
  std::string number;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (number.size() < 6) number += c;
    } else if (c == ';') {
      numbers.push_back(number.empty() ? 1 : std::stoi(number));
      number.clear();
    } else {
      return Ignored();
    }
  }
  if (!params.empty()) numbers.push_back(number.empty() ? 1 : std::stoi(number));
  int modifier = numbers.size() >= 2 ? numbers[1] : 1;
  if (numbers.size() > 2) return Ignored();
  KeyWord key = 0;
  if (final == '~') {
    if (numbers.empty()) return Ignored();
    key = TildeKey(numbers[0]);
  } else if (final == 'Z') {
    key = numbers.empty() ? 0x0F00 : 0;  // Shift+Tab
    modifier = 1;
  } else {
    if (!numbers.empty() && numbers[0] != 1) return Ignored();
    key = FinalByteKey(final);
  }
  if (!key) return Ignored();
  key = WithModifier(key, modifier);
  return key ? Key(key) : Ignored();
}

// "ESC O X": cursor keys and keypad in application mode, F1..F4 of VT100 terminals.
DecodeResult DecodeSs3(InputQueue& input, bool timedOut) {
  int u;
  if (!input.Take(u)) {
    if (!timedOut) {
      input.PushBack('O');
      input.PushBack(27);
      return NeedMore();
    }
    return Key(AltKeyWord(KeyWordForChar('O')));  // Esc then "O" typed alone: Alt+O
  }
  if (!IsByte(u)) {
    input.PushBack(u);
    return Ignored();
  }
  KeyWord key = KeypadKey(u);
  if (!key) key = FinalByteKey(u);
  return key ? Key(key) : Ignored();
}

// After an Esc byte: Esc alone, Alt+key, or an escape sequence.
DecodeResult DecodeEscape(const KeyDecoder& decoder, InputQueue& input, bool timedOut) {
  int u;
  if (!input.Take(u)) {
    if (timedOut) return Key(keys::kEsc);
    input.PushBack(27);
    return NeedMore();
  }
  if (u == '[') return DecodeCsi(input, timedOut);
  if (u == 'O') return DecodeSs3(input, timedOut);
  if (!IsByte(u)) {
    // A key curses decoded after an Esc prefix: the terminal's Alt form of that key.
    if (u != KEY_MOUSE && u != KEY_RESIZE) {
      InputQueue one;
      one.Push(u);
      DecodeResult plain = decoder.Decode(one, 0);
      KeyWord alt = plain.kind == Kind::kKey ? AltKeyWord(plain.key) : 0;
      if (alt) return Key(alt);
    }
    input.PushBack(u);
    return Key(keys::kEsc);
  }
  // Esc Esc is two presses of Esc: Alt+Esc is kept by window managers and never arrives.
  if (u == 27) {
    input.PushBack(u);
    return Key(keys::kEsc);
  }
  KeyWord plain = 0;
  if (u >= 0x20 && u <= 0x7E) {
    plain = KeyWordForChar(static_cast<uint8_t>(u));
  } else if (u == 13 || u == 9 || u == 8 || u == 127) {
    plain = ControlKey(u);
  }
  KeyWord alt = plain ? AltKeyWord(plain) : 0;
  if (alt) return Key(alt);
  // Esc followed by something that has no Alt form (a control key, a non-ASCII character): the
  // Esc stands alone and the rest is decoded next.
  input.PushBack(u);
  return Key(keys::kEsc);
}

// A UTF-8 character whose lead byte has been taken.
DecodeResult DecodeUtf8(InputQueue& input, int lead, bool timedOut) {
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  bool validLead = lead >= 0xC2 && lead <= 0xF4;
  if (!validLead) return MetaKey(lead);
  char32_t cp = static_cast<char32_t>(lead & (0x3F >> (length - 1)));
  std::vector<int> taken;
  for (int i = 1; i < length; ++i) {
    int u;
    if (!input.Take(u)) {
      if (!timedOut) {
        PushBackAll(input, taken);
        input.PushBack(lead);
        return NeedMore();
      }
      PushBackAll(input, taken);
      return MetaKey(lead);
    }
    if (!IsByte(u) || (u & 0xC0) != 0x80) {
      // Not UTF-8 after all: a terminal sending 8-bit meta for Alt.
      input.PushBack(u);
      PushBackAll(input, taken);
      return MetaKey(lead);
    }
    taken.push_back(u);
    cp = (cp << 6) | static_cast<char32_t>(u & 0x3F);
  }
  bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Ignored();
  // The controls of the high range are no characters anyone types.
  if (cp < 0xA0) return Ignored();
  int ch = UnicodeToCp437(cp);
  // A character code page 437 does not have: said, so the field that takes it can refuse it.
  if (ch < 0) return Key(keys::kForeignChar);
  return Key(KeyWordForChar(static_cast<uint8_t>(ch)));
}
}  // namespace

bool InputQueue::Take(int& unit) {
  if (units_.empty()) return false;
  unit = units_.front();
  units_.pop_front();
  return true;
}

KeyWord AltKeyWord(KeyWord key) {
  uint8_t scan = static_cast<uint8_t>(key >> 8);
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0) {
    const ExtendedKey* e = FindExtended(scan);
    return e && e->alt ? static_cast<KeyWord>(e->alt << 8) : 0;
  }
  switch (key) {
    case keys::kEnter: return 0x1C00;
    case keys::kBackspace: return 0x0E00;
    case keys::kTab: return 0xA500;
    case keys::kEsc: return 0x0100;
    default: break;
  }
  if (scan >= 0x02 && scan <= 0x0D) return static_cast<KeyWord>((scan + 0x76) << 8);  // number row
  // Alt+Space gives the blank itself on a PC, so an Esc before a blank stays an Esc.
  if (scan == 0 || ch <= 0x20 || ch > 0x7E) return 0;
  return static_cast<KeyWord>(scan << 8);
}

bool KeyDecoder::CursesKey(int code, KeyWord& key) const {
  auto it = extraKeys_.find(code);
  if (it != extraKeys_.end()) {
    key = it->second;
    return true;
  }
  // ncurses numbers Shift+F1 as F13, Ctrl+F1 as F25 and Alt+F1 as F49 (xterm's layout); Ctrl+Shift
  // (F37..F48) has no PC key word and is dropped.
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    int n = code - KEY_F(0);
    int group = (n - 1) / 12;
    int f = (n - 1) % 12 + 1;
    static constexpr int kModifier[5] = {1, 2, 5, 0, 3};
    if (kModifier[group] == 0) return false;
    key = WithModifier(FunctionKey(f), kModifier[group]);
    return key != 0;
  }
  switch (code) {
    case KEY_UP: case KEY_SR: key = keys::kUp; return true;
    case KEY_DOWN: case KEY_SF: key = keys::kDown; return true;
    case KEY_LEFT: case KEY_SLEFT: key = keys::kLeft; return true;
    case KEY_RIGHT: case KEY_SRIGHT: key = keys::kRight; return true;
    case KEY_HOME: case KEY_SHOME: case KEY_A1: case KEY_FIND: key = keys::kHome; return true;
    case KEY_END: case KEY_SEND: case KEY_C1: case KEY_SELECT: key = keys::kEnd; return true;
    case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: key = keys::kPgUp; return true;
    case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: key = keys::kPgDn; return true;
    case KEY_IC: case KEY_SIC: key = keys::kIns; return true;
    case KEY_DC: case KEY_SDC: key = keys::kDel; return true;
    case KEY_B2: key = 0x4C00; return true;
    case KEY_BACKSPACE: key = keys::kBackspace; return true;
    case KEY_ENTER: key = keys::kKeypadEnter; return true;
    case KEY_BTAB: key = 0x0F00; return true;
    default: return false;
  }
}

DecodeResult KeyDecoder::Decode(InputQueue& input, int elapsedMs, int escapeDelayMs) const {
  int u;
  if (!input.Take(u)) return {Kind::kEmpty, 0};
  bool timedOut = elapsedMs >= escapeDelayMs;
  if (u < 0) return Ignored();
  if (u > 0xFF) {
    if (u == KEY_MOUSE) return {Kind::kMouse, 0};
    if (u == KEY_RESIZE) return {Kind::kResize, 0};
    KeyWord key;
    return CursesKey(u, key) ? Key(key) : Ignored();
  }
  if (u == 27) return DecodeEscape(*this, input, timedOut);
  if (u < 0x20 || u == 0x7F) {
    KeyWord key = ControlKey(u);
    return key ? Key(key) : Ignored();
  }
  if (u < 0x80) return Key(KeyWordForChar(static_cast<uint8_t>(u)));
  if (u < 0xC0) return Ignored();  // a continuation byte without its lead
  return DecodeUtf8(input, u, timedOut);
}
