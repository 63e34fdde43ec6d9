#pragma once
// The keyboard as a PC BIOS gives it: 16-bit key words (scan code * 256 + character code),
// a key buffer with "is a key waiting" and key stuffing, and mouse buttons in the same channel.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/run/clock.h"

using KeyWord = uint16_t;

namespace keys {
constexpr KeyWord kEnter = 0x1C0D;
constexpr KeyWord kKeypadEnter = 0xE00D;
constexpr KeyWord kEsc = 0x011B;
constexpr KeyWord kBackspace = 0x0E08;
constexpr KeyWord kTab = 0x0F09;
constexpr KeyWord kUp = 0x4800;
constexpr KeyWord kDown = 0x5000;
constexpr KeyWord kLeft = 0x4B00;
constexpr KeyWord kRight = 0x4D00;
constexpr KeyWord kHome = 0x4700;
constexpr KeyWord kEnd = 0x4F00;
constexpr KeyWord kPgUp = 0x4900;
constexpr KeyWord kPgDn = 0x5100;
constexpr KeyWord kIns = 0x5200;
constexpr KeyWord kDel = 0x5300;
constexpr KeyWord kF1 = 0x3B00;
constexpr KeyWord kAltC = 0x2E00;
constexpr KeyWord kKeypadStar = 0x372A;
constexpr KeyWord kMouseLeft = 0xEF00;
constexpr KeyWord kMouseRight = 0xEE00;
constexpr KeyWord kMouseBoth = 0xED00;
// A character typed or pasted that code page 437 lacks (no PC key gives this word): what takes
// text refuses it with the bell rather than losing it without a sign; everything else ignores it.
constexpr KeyWord kForeignChar = 0xEC00;
// The characters of Enter and Esc, for a screen that takes every key word carrying them.
constexpr uint8_t kEnterChar = kEnter & 0xFF;
constexpr uint8_t kEscChar = kEsc & 0xFF;
}  // namespace keys

namespace keys_detail {
// Scan codes of the US PC keyboard for the printable ASCII characters 0x20..0x7E.
inline constexpr uint8_t kScanOfAscii[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ' '..'/'
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0..9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // :..@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A..M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N..Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [..`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n..z
    0x1A, 0x2B, 0x1B, 0x29};                                                                         // {..~
}  // namespace keys_detail

// Key word a PC keyboard gives for a typed character of printable ASCII: its scan code and the
// character (A 0x1E41, a 0x1E61, 1 0x0231, * 0x092A, blank 0x3920); Enter, Esc, Backspace and
// Tab for their control characters; the character alone for anything else.
constexpr KeyWord CharKey(char c) {
  const uint8_t ch = static_cast<uint8_t>(c);
  if (ch == 13) return keys::kEnter;
  if (ch == 27) return keys::kEsc;
  if (ch == 8) return keys::kBackspace;
  if (ch == 9) return keys::kTab;
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<KeyWord>(keys_detail::kScanOfAscii[ch - 0x20] << 8 | ch);
  return ch;
}
// The key word of a letter as typed, in the case given: LetterKey('M') 0x324D, LetterKey('u')
// 0x1675. Menus name their items' keys this way.
constexpr KeyWord LetterKey(char letter) { return CharKey(letter); }

// Key word a PC keyboard gives for a typed CP437 character (characters without a key of their
// own, CP437 letters typed as Alt+number, get scan code 0).
KeyWord KeyWordForChar(uint8_t ch);

// Where key words come from: the terminal or a script. Poll never blocks; Wait blocks until a
// key is there and returns it. A source that can deliver no more keys calls the exhaustion hook.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // A key the user has typed ahead, if any, without waiting.
  virtual bool Poll(KeyWord& key) = 0;
  // Blocks until a key comes; false when the source has ended for good.
  virtual bool Wait(KeyWord& key) = 0;
  // Cell of the last mouse click (1-based), valid after a mouse key word.
  virtual void LastClick(int& col, int& row) const { col = 0; row = 0; }
  virtual bool MousePresent() const { return false; }
  // Pauses (the menu's click pauses); a script does not sleep.
  virtual void Delay(int milliseconds);
  virtual void Beep() {}
};

// A script of keys, as the headless run and the tests use it. Lines: "0x1C0D", "text:ABC",
// "ahead:0x1C0D" / "ahead:text:A" (typed ahead: seen by the non-blocking check), "#" comment,
// "click:COL,ROW" (a left click at that cell), "rclick:COL,ROW".
class ScriptKeySource : public KeySource {
 public:
  struct Entry {
    KeyWord key;
    bool ahead;
    int col = 0;
    int row = 0;
  };
  ScriptKeySource() = default;
  // Parses a script; false and a message for a malformed line.
  bool Load(const std::string& scriptText, std::string& error);
  void Add(KeyWord key, bool ahead = false);
  void AddText(const std::string& text, bool ahead = false);
  void AddClick(int col, int row, KeyWord button = keys::kMouseLeft, bool ahead = false);
  bool Poll(KeyWord& key) override;
  bool Wait(KeyWord& key) override;
  void LastClick(int& col, int& row) const override;
  bool MousePresent() const override { return mouse_; }
  void SetMousePresent(bool present) { mouse_ = present; }
  void Delay(int) override {}
  size_t Remaining() const { return entries_.size(); }

 private:
  std::deque<Entry> entries_;
  int clickCol_ = 0;
  int clickRow_ = 0;
  bool mouse_ = false;
};

// The program's keyboard: the buffer of stuffed keys in front of the source.
class Keyboard {
 public:
  void SetSource(std::unique_ptr<KeySource> source);
  KeySource* Source() { return source_.get(); }
  // Non-blocking: is a key waiting (stuffed, or typed ahead)?
  bool KeyWaiting();
  // Blocks until a key is waiting, without taking it.
  void WaitUntilKeyWaiting();
  // Takes the next key, blocking.
  KeyWord ReadKey();
  // Pushes a key word so that it is the next one read.
  void StuffKey(KeyWord key);
  // Discards every key waiting.
  void Flush();
  void LastClick(int& col, int& row) const;
  bool MousePresent() const;
  void Delay(int milliseconds);
  void Beep();

  // Called when the source can give no more keys (script ended). The program dumps the screen
  // and ends with exit code 0; tests throw to fail the test instead of waiting forever.
  using ExhaustedHook = void (*)();
  void SetExhaustedHook(ExhaustedHook hook) { exhausted_ = hook; }

  // How often the non-blocking check brings the screen up to date (every blocking read does).
  void SetCheckFlushInterval(std::chrono::milliseconds interval) { checkFlushInterval_ = interval; }

 private:
  KeyWord Next();
  std::unique_ptr<KeySource> source_;
  std::deque<KeyWord> buffer_;
  ExhaustedHook exhausted_ = nullptr;
  std::chrono::milliseconds checkFlushInterval_{10};
  CoarseClock::time_point lastFlush_{};
};

// The one keyboard of the program. Before a key is read the screen is brought up to date
// (the renderer hook), so whatever was written shows while the program waits.
Keyboard& TheKeyboard();

// Hook the renderer installs: called before blocking for a key and before polling.
using ScreenFlushHook = void (*)();
void SetScreenFlushHook(ScreenFlushHook hook);
void FlushScreen();
