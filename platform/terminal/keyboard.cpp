// The key buffer, key stuffing and the key source of a run (terminal or script).
#include "platform/terminal/keyboard.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {
ScreenFlushHook flushHook = nullptr;

// Takes "0x" and one to four more characters, so "0x1E00" passes while a bare "0x" is refused by
// its length before strtoul runs.
bool ParseHex(const std::string& text, KeyWord& key) {
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
  if (*end != '\0' || value > 0xFFFF) return false;
  key = static_cast<KeyWord>(value);
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}
}  // namespace

KeyWord KeyWordForChar(uint8_t ch) { return CharKey(static_cast<char>(ch)); }

void KeySource::Delay(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Tests the prefixes in a fixed order: "ahead:" is cut off first, so it can stand before text, a
// click or a key word. Entries queued before a bad line stay queued when this returns false;
// StartHeadless then drops the whole script.
bool ScriptKeySource::Load(const std::string& scriptText, std::string& error) {
  std::istringstream in(scriptText);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Blanks before a prefix do not count ("ahead: text:ab" is "ahead:text:ab"); what follows
    // "text:" is typed exactly, blanks included.
    line = line.substr(line.find_first_not_of(" \t"));
    bool ahead = false;
    if (line.rfind("ahead:", 0) == 0) {
      ahead = true;
      line = line.substr(6);
      trimmed = Trim(line);
      if (trimmed.empty()) {
        error = "line " + std::to_string(lineNo) + ": ahead: without a key";
        return false;
      }
      line = line.substr(line.find_first_not_of(" \t"));
    }
    // Tested on line, not trimmed, so trailing blanks are typed: "text:ab " queues three keys.
    if (line.rfind("text:", 0) == 0) {
      AddText(line.substr(5), ahead);
      continue;
    }
    if (trimmed.rfind("click:", 0) == 0 || trimmed.rfind("rclick:", 0) == 0) {
      bool right = trimmed[0] == 'r';
      int col = 0, row = 0;
      // Skips the prefix by its length: "rclick:10,5" is read from offset 7, giving column 10 and
      // row 5.
      if (std::sscanf(trimmed.c_str() + (right ? 7 : 6), "%d,%d", &col, &row) != 2) {
        error = "line " + std::to_string(lineNo) + ": malformed click: " + trimmed;
        return false;
      }
      AddClick(col, row, right ? keys::kMouseRight : keys::kMouseLeft, ahead);
      continue;
    }
    KeyWord key;
    if (!ParseHex(trimmed, key)) {
      error = "line " + std::to_string(lineNo) + ": not a key word: " + trimmed;
      return false;
    }
    Add(key, ahead);
  }
  return true;
}

void ScriptKeySource::Add(KeyWord key, bool ahead) { entries_.push_back({key, ahead}); }

void ScriptKeySource::AddText(const std::string& text, bool ahead) {
  // One key per byte, with no UTF-8 decoding.
  for (unsigned char ch : text) Add(KeyWordForChar(ch), ahead);
}

void ScriptKeySource::AddClick(int col, int row, KeyWord button, bool ahead) {
  mouse_ = true;
  entries_.push_back({button, ahead, col, row});
}

// Looks at the front entry only. With a plain key followed by an ahead key, this returns false
// until Wait has taken the plain one, and then gives the second.
bool ScriptKeySource::Poll(KeyWord& key) {
  if (entries_.empty() || !entries_.front().ahead) return false;
  return Wait(key);
}

// Takes the front entry whether or not it is marked ahead; false means the script is used up,
// which makes Next call the exhausted hook.
bool ScriptKeySource::Wait(KeyWord& key) {
  if (entries_.empty()) return false;
  Entry entry = entries_.front();
  entries_.pop_front();
  key = entry.key;
  // Entries with both coordinates zero leave the last click position as it was.
  if (entry.col != 0 || entry.row != 0) {
    clickCol_ = entry.col;
    clickRow_ = entry.row;
  }
  return true;
}

void ScriptKeySource::LastClick(int& col, int& row) const {
  col = clickCol_;
  row = clickRow_;
}

void Keyboard::SetSource(std::unique_ptr<KeySource> source) {
  source_ = std::move(source);
  // Keys buffered from the former source must not reach readers of the new one.
  buffer_.clear();
}

bool Keyboard::KeyWaiting() {
  if (!buffer_.empty()) return true;
  // Long walks ask for every file whether a key is waiting; comparing and sending the whole
  // screen each time would cost more than the walk, so the check shows it every few milliseconds.
  const auto now = CoarseClock::now();
  if (now - lastFlush_ >= checkFlushInterval_) {
    FlushScreen();
    lastFlush_ = now;
  }
  KeyWord key;
  if (source_ && source_->Poll(key)) {
    // Polling took the key out of the source, so it is kept here for Next to return.
    buffer_.push_back(key);
    return true;
  }
  return false;
}

// Buffered keys come first, without a flush. Otherwise the screen is sent before the wait, so the
// user sees what is being asked.
KeyWord Keyboard::Next() {
  if (!buffer_.empty()) {
    KeyWord key = buffer_.front();
    buffer_.pop_front();
    return key;
  }
  FlushScreen();
  lastFlush_ = CoarseClock::now();
  KeyWord key = 0;
  if (!source_ || !source_->Wait(key)) {
    if (exhausted_) exhausted_();
    // A hook that returns has nothing more to give: report Esc so loops unwind.
    return keys::kEsc;
  }
  return key;
}

void Keyboard::WaitUntilKeyWaiting() {
  if (!buffer_.empty()) return;
  // The buffer is empty here, so Next goes to the source; putting its key back lets the following
  // ReadKey return it.
  buffer_.push_back(Next());
}

KeyWord Keyboard::ReadKey() { return Next(); }

// Goes in front of keys already waiting, so several stuffed keys come out last first: stuffing A
// then B reads B, A.
void Keyboard::StuffKey(KeyWord key) { buffer_.push_front(key); }

void Keyboard::Flush() {
  buffer_.clear();
  KeyWord key;
  // With a script this drops the leading ahead entries and stops at the first one not so marked,
  // which stays for a later wait.
  while (source_ && source_->Poll(key)) {
  }
}

void Keyboard::LastClick(int& col, int& row) const {
  if (source_) {
    source_->LastClick(col, row);
  } else {
    col = row = 0;
  }
}

bool Keyboard::MousePresent() const { return source_ && source_->MousePresent(); }

void Keyboard::Delay(int milliseconds) {
  // Shows pending output before the pause rather than after it.
  FlushScreen();
  if (source_) source_->Delay(milliseconds);
}

void Keyboard::Beep() {
  if (source_) source_->Beep();
}

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

// A null hook turns FlushScreen into a no-op.
void SetScreenFlushHook(ScreenFlushHook hook) { flushHook = hook; }
void FlushScreen() {
  if (flushHook) flushHook();
}
