// The terminal keyboard: curses input units through the pure decoder, mouse reports as key words.
#include <curses.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "platform/run/signals.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal.h"

namespace {
// ncurses names the modified grey keys at run time (xterm's kUP5 is Ctrl+Up); those it knows
// join the decoder's table.
struct NamedKey {
  const char* name;
  KeyWord key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kUP5", 0x8D00},  {"kDN5", 0x9100},  {"kLFT5", 0x7300}, {"kRIT5", 0x7400}, {"kHOM5", 0x7700},
    {"kEND5", 0x7500}, {"kPRV5", 0x8400}, {"kNXT5", 0x7600}, {"kIC5", 0x9200},  {"kDC5", 0x9300},
    {"kUP3", 0x9800},  {"kDN3", 0xA000},  {"kLFT3", 0x9B00}, {"kRIT3", 0x9D00}, {"kHOM3", 0x9700},
    {"kEND3", 0x9F00}, {"kPRV3", 0x9900}, {"kNXT3", 0xA100}, {"kIC3", 0xA200},  {"kDC3", 0xA300},
    // Shift with a grey key gives the plain key word on a PC.
    {"kUP", keys::kUp}, {"kDN", keys::kDown},
};
constexpr int kIdleWaitMs = 200;
constexpr int kPollIntervalMs = 5;  // how often a blocked wait looks at the resize flag
}  // namespace

TerminalKeySource::TerminalKeySource() {
  for (const auto& named : kNamedKeys) {
    int code = key_defined(named.name);
    if (code > 0) decoder_.AddCursesKey(code, named.key);
  }
  mouse_ = TerminalMousePresent();
}

int TerminalKeySource::ElapsedMs() const {
  auto elapsed = std::chrono::steady_clock::now() - frontArrival_;
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void TerminalKeySource::ReadInput(int timeoutMs) {
  bool wasEmpty = queue_.Empty();
  wtimeout(stdscr, timeoutMs);
  int ch = wgetch(stdscr);
  if (ch == ERR) {
    // A hung-up terminal gives no key at once, as a timeout does: without this look the wait
    // would spin. It ends the program as the hang-up signal would have.
    if (TerminalInputEnded()) EndAsSignal(SIGHUP);
    return;
  }
  if (wasEmpty) frontArrival_ = std::chrono::steady_clock::now();
  queue_.Push(ch);
  // Take the rest of what arrived with it, so a sequence is decoded whole.
  wtimeout(stdscr, 0);
  for (int i = 0; i < 256; ++i) {
    ch = wgetch(stdscr);
    if (ch == ERR) break;
    queue_.Push(ch);
  }
}

void TerminalKeySource::CollectMouseEvents() {
  // One KEY_MOUSE may stand for several events, and curses hands out the newest first: collect
  // them all, oldest first, so clicks that arrive together keep their order.
  std::vector<MEVENT> newest;
  MEVENT queued;
  for (int i = 0; i < 64 && getmouse(&queued) == OK && queued.bstate != 0; ++i) newest.push_back(queued);
  for (auto it = newest.rbegin(); it != newest.rend(); ++it)
    mouseEvents_.push_back({it->x, it->y, static_cast<unsigned long>(it->bstate)});
}

bool TerminalKeySource::MouseKey(KeyWord& key) {
  while (!mouseEvents_.empty()) {
    MouseEvent event = mouseEvents_.front();
    mouseEvents_.pop_front();
    bool leftPress = event.buttons & (BUTTON1_PRESSED | BUTTON1_CLICKED);
    bool rightPress = event.buttons & (BUTTON3_PRESSED | BUTTON3_CLICKED);
    if (event.buttons & BUTTON1_RELEASED) leftDown_ = false;
    if (event.buttons & BUTTON3_RELEASED) rightDown_ = false;
    if (!leftPress && !rightPress) continue;
    bool otherHeld = leftPress ? rightDown_ : leftDown_;
    if (leftPress) leftDown_ = !(event.buttons & BUTTON1_CLICKED);
    if (rightPress) rightDown_ = !(event.buttons & BUTTON3_CLICKED);
    int col = event.x + 1;
    int row = event.y + 1;
    if (col < 1 || col > kScreenCols || row < 1 || row > kScreenRows) continue;
    clickCol_ = col;
    clickRow_ = row;
    // Both buttons: the second press while the first is held, where the terminal reports it.
    if (otherHeld || (leftPress && rightPress)) {
      key = keys::kMouseBoth;
    } else {
      key = leftPress ? keys::kMouseLeft : keys::kMouseRight;
    }
    return true;
  }
  return false;
}

bool TerminalKeySource::DecodeNext(KeyWord& key) {
  if (MouseKey(key)) return true;
  while (!queue_.Empty()) {
    DecodeResult result = decoder_.Decode(queue_, ElapsedMs());
    switch (result.kind) {
      case DecodeResult::Kind::kKey:
        if (result.key != 0) {
          key = result.key;
          return true;
        }
        break;
      case DecodeResult::Kind::kMouse:
        CollectMouseEvents();
        if (MouseKey(key)) return true;
        break;
      case DecodeResult::Kind::kResize:
        TerminalCheckResize();
        TerminalFlush();
        break;
      case DecodeResult::Kind::kNeedMore:
        return false;
      case DecodeResult::Kind::kIgnored:
      case DecodeResult::Kind::kEmpty:
        break;
    }
  }
  return false;
}

bool TerminalKeySource::Poll(KeyWord& key) {
  TerminalCheckResize();
  if (DecodeNext(key)) return true;
  // Long walks ask "is a key waiting" for every file; the terminal is read at most every few
  // milliseconds, which no typist notices.
  auto now = CoarseClock::now();
  if (queue_.Empty() && now - lastRead_ < std::chrono::milliseconds(kPollIntervalMs)) return false;
  lastRead_ = now;
  ReadInput(0);
  return DecodeNext(key);
}

bool TerminalKeySource::Wait(KeyWord& key) {
  for (;;) {
    TerminalCheckResize();
    if (DecodeNext(key)) return true;
    int timeout = kIdleWaitMs;
    if (!queue_.Empty()) {
      // An incomplete sequence: wait only for the rest of the escape delay.
      timeout = kEscapeDelayMs - ElapsedMs();
      if (timeout < 1) timeout = 1;
    }
    ReadInput(timeout);
  }
}

void TerminalKeySource::LastClick(int& col, int& row) const {
  col = clickCol_;
  row = clickRow_;
}

void TerminalKeySource::Delay(int milliseconds) { napms(milliseconds); }

void TerminalKeySource::Beep() { beep(); }
