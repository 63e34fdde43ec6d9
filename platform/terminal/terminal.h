#pragma once
// The terminal side of the platform: the ncursesw renderer of the 80x25 cell array, the terminal
// keyboard, and the one restore path that leaves the terminal as it was found.
#include <chrono>
#include <deque>
#include <cstdio>
#include <string>

#include "platform/terminal/key_decode.h"
#include "platform/terminal/keyboard.h"

// Takes over the terminal: saves its state, registers the restore path (at exit and on fatal
// signals) before raw mode is entered, starts curses and installs the screen flush hook and the
// hand-over hooks for child programs. False with a message when the terminal cannot be used.
bool TerminalStart(std::string& error);
// The same on other streams (a pseudo-terminal in tests).
bool TerminalStartOn(FILE* in, FILE* out, std::string& error);
// The restore path: cursor, mouse, raw mode and keypad back as they were. Safe to call twice,
// and a no-op when the terminal was never taken.
void TerminalRestore();
bool TerminalActive();
// True when the terminal's input has ended or hung up (its other end went away): waiting for a
// key there would return at once, for ever.
bool TerminalInputEnded();
bool TerminalMousePresent();

// Brings the terminal up to date with TheScreen(): only cells that changed since the last flush
// are sent. A terminal smaller than 80x25 shows a message instead and waits for a resize.
void TerminalFlush();
// Child programs: give the terminal back (shell mode), and take it again with a full repaint.
void TerminalSuspend();
void TerminalResume();
// Handles a resize reported by the signal flag or by curses; cheap when nothing happened.
void TerminalCheckResize();

// Key words from the terminal, through the pure decoder.
class TerminalKeySource : public KeySource {
 public:
  TerminalKeySource();
  bool Poll(KeyWord& key) override;
  bool Wait(KeyWord& key) override;
  void LastClick(int& col, int& row) const override;
  bool MousePresent() const override { return mouse_; }
  void Delay(int milliseconds) override;
  void Beep() override;

 private:
  // Reads what the terminal has, waiting up to timeoutMs (0: not at all) for the first unit.
  void ReadInput(int timeoutMs);
  // Decodes the next key from what has been read; false when none is complete yet.
  bool DecodeNext(KeyWord& key);
  void CollectMouseEvents();
  // The next mouse event that makes a key word (a press inside the screen).
  bool MouseKey(KeyWord& key);
  int ElapsedMs() const;

  KeyDecoder decoder_;
  struct MouseEvent {
    int x, y;
    unsigned long buttons;
  };
  std::deque<MouseEvent> mouseEvents_;
  InputQueue queue_;
  std::chrono::steady_clock::time_point frontArrival_;
  CoarseClock::time_point lastRead_;
  int clickCol_ = 0;
  int clickRow_ = 0;
  bool leftDown_ = false;
  bool rightDown_ = false;
  bool mouse_ = false;
};
