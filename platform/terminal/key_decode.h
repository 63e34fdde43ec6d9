#pragma once
// Turns what the terminal sends into PC key words. The decoder is pure: it reads input units from
// a queue with push-back and never touches the terminal or the clock, so every case is testable.
// An input unit is a byte (0..255) or a curses key code (KEY_MIN and up) when curses has already
// recognised a key.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "platform/terminal/keyboard.h"

// How long a lone Esc waits for the rest of an escape sequence or an Alt+key. Terminals send a
// sequence in one write, so a short delay keeps Esc prompt without splitting Alt keys.
constexpr int kEscapeDelayMs = 25;

// Input waiting to be decoded, with push-back for a sequence that turned out incomplete.
class InputQueue {
 public:
  void Push(int unit) { units_.push_back(unit); }
  bool Empty() const { return units_.empty(); }
  size_t Size() const { return units_.size(); }
  // Takes the next unit; false when none is there.
  bool Take(int& unit);
  // Puts a taken unit back in front.
  void PushBack(int unit) { units_.push_front(unit); }
  void Clear() { units_.clear(); }

 private:
  std::deque<int> units_;
};

struct DecodeResult {
  enum class Kind {
    kKey,       // key holds the key word
    kNeedMore,  // an incomplete sequence: wait for more input (up to the escape delay)
    kMouse,     // curses has a mouse event to fetch
    kResize,    // curses reports a resized terminal
    kIgnored,   // input that gives no key (unknown sequence, bytes that are no character)
    kEmpty,     // nothing to decode
  };
  Kind kind = Kind::kEmpty;
  KeyWord key = 0;
};

class KeyDecoder {
 public:
  // Adds a curses key code that the terminal defines at run time (ncurses' extended names such as
  // Ctrl+Up), to be reported as key.
  void AddCursesKey(int code, KeyWord key) { extraKeys_[code] = key; }

  // Decodes one key from the front of input. elapsedMs is the time since the first unit still in
  // the queue arrived: an incomplete escape or UTF-8 sequence is kNeedMore (its units stay in the
  // queue) until elapsedMs reaches escapeDelayMs, after which it is decided with what is there.
  DecodeResult Decode(InputQueue& input, int elapsedMs, int escapeDelayMs = kEscapeDelayMs) const;

 private:
  bool CursesKey(int code, KeyWord& key) const;
  std::unordered_map<int, KeyWord> extraKeys_;
};

// The Alt form of a key word (Alt+A 0x1E00, Alt+1 0x7800, Alt+F1 0x6800, Alt+Up 0x9800...);
// 0 when the PC keyboard has none.
KeyWord AltKeyWord(KeyWord key);
