/*
 * Checks that the decoder turns what a terminal sends into PC key words, the key's scan code in
 * the high byte and its character in the low one. Each case is a row of units, raw bytes or curses
 * key codes, that DecodeAll queues and decodes until the queue is empty or waits for more, and
 * CheckCases compares the resulting list with the expected one. Elapsed time is passed in as a
 * plain number, so the waiting after Esc or a cut sequence is tested without sleeping.
 */
#include <gtest/gtest.h>

#include <curses.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/key_decode.h"

namespace {
using Kind = DecodeResult::Kind;

// Marks in the decoded list for results that are not keys.
constexpr int kNeedMoreMark = -1;
constexpr int kMouseMark = -2;
constexpr int kResizeMark = -3;

std::vector<int> Units(const std::string& bytes) {
  std::vector<int> units;
  // Going through unsigned char keeps bytes from 0x80 up positive: 0xC3 becomes 195, where a
  // signed char would give -61.
  for (unsigned char c : bytes) units.push_back(c);
  return units;
}

// Decodes everything, as the terminal does once the input has waited elapsedMs; ignored input
// leaves no trace, an incomplete sequence ends the list with kNeedMoreMark.
std::vector<int> DecodeAll(const std::vector<int>& units, int elapsedMs, const KeyDecoder& decoder = KeyDecoder()) {
  InputQueue queue;
  for (int u : units) queue.Push(u);
  std::vector<int> out;
  // A decoder that kept reporting ignored input without taking it from the queue would never end,
  // so every case has to reach kEmpty or kNeedMore within 100 calls.
  for (int guard = 0; guard < 100; ++guard) {
    DecodeResult r = decoder.Decode(queue, elapsedMs);
    switch (r.kind) {
      case Kind::kKey: out.push_back(r.key); break;
      case Kind::kMouse: out.push_back(kMouseMark); break;
      case Kind::kResize: out.push_back(kResizeMark); break;
      // Neither the queue nor elapsedMs changes in this loop, so asking again would bring the same
      // answer.
      case Kind::kNeedMore: out.push_back(kNeedMoreMark); return out;
      case Kind::kIgnored: break;
      case Kind::kEmpty: return out;
    }
  }
  ADD_FAILURE() << "the decoder made no progress";
  return out;
}

std::string Show(const std::vector<int>& values) {
  std::string text;
  for (int v : values) {
    char buf[16];
    // Marks are negative and print in decimal, key words in hex: -1 gives "-1 ", 0x1E61 gives
    // "0x1E61 ".
    std::snprintf(buf, sizeof buf, v < 0 ? "%d " : "0x%04X ", v);
    text += buf;
  }
  return text;
}

struct Case {
  const char* name;
  // Ints rather than a string, so that curses codes above 255 fit beside plain bytes.
  std::vector<int> input;
  // Handed to every Decode call of the case, so what is left in the queue after a first key counts
  // as equally old.
  int elapsedMs;
  std::vector<int> expected;
};

// Uses the default decoder throughout; a test that registers keys of its own has to call DecodeAll
// itself.
void CheckCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    std::vector<int> got = DecodeAll(c.input, c.elapsedMs);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << Show(got) << "expected " << Show(c.expected);
  }
}

constexpr int kNow = 0;   // the bytes have only just arrived
constexpr int kLate = 1000;  // well past the escape delay
}  // namespace

TEST(KeyDecode, TypedCharactersGiveTheirPcKeyWords) {
  CheckCases({
      {"a", Units("a"), kNow, {0x1E61}},
      {"A", Units("A"), kNow, {0x1E41}},
      {"1", Units("1"), kNow, {0x0231}},
      {"blank", Units(" "), kNow, {0x3920}},
      {"punctuation", Units("/;"), kNow, {0x352F, 0x273B}},
      {"Enter", Units("\r"), kNow, {0x1C0D}},
      {"line feed as Enter", Units("\n"), kNow, {0x1C0D}},
      {"DEL as Backspace", Units("\x7f"), kNow, {0x0E08}},
      {"BS as Backspace", Units("\x08"), kNow, {0x0E08}},
      {"Tab", Units("\t"), kNow, {0x0F09}},
      {"Ctrl+A", Units("\x01"), kNow, {0x1E01}},
      {"Ctrl+Z", Units("\x1a"), kNow, {0x2C1A}},
      {"several at once", Units("Ab\r"), kNow, {0x1E41, 0x3062, 0x1C0D}},
  });
}

// Terminals disagree on the bytes of a key, so F1 and Home appear in several forms that must meet
// in one word. The parameter after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4: "1;5D" is
// Ctrl+Left, "1;3A" is Alt+Up. Shift changes function keys but leaves the arrow as it is.
TEST(KeyDecode, EscapeSequencesGiveGreyAndFunctionKeys) {
  CheckCases({
      {"CSI Up", Units("\x1b[A"), kNow, {0x4800}},
      {"SS3 Down", Units("\x1bOB"), kNow, {0x5000}},
      {"Right Left", Units("\x1b[C\x1b[D"), kNow, {0x4D00, 0x4B00}},
      {"Home H", Units("\x1b[H"), kNow, {0x4700}},
      {"End F", Units("\x1b[F"), kNow, {0x4F00}},
      {"Home 1~", Units("\x1b[1~"), kNow, {0x4700}},
      {"End 4~", Units("\x1b[4~"), kNow, {0x4F00}},
      {"Ins", Units("\x1b[2~"), kNow, {0x5200}},
      {"Del", Units("\x1b[3~"), kNow, {0x5300}},
      {"PgUp", Units("\x1b[5~"), kNow, {0x4900}},
      {"PgDn", Units("\x1b[6~"), kNow, {0x5100}},
      {"F1 SS3", Units("\x1bOP"), kNow, {0x3B00}},
      {"F1 VT", Units("\x1b[11~"), kNow, {0x3B00}},
      {"F1 Linux console", Units("\x1b[[A"), kNow, {0x3B00}},
      {"F5", Units("\x1b[15~"), kNow, {0x3F00}},
      {"F10", Units("\x1b[21~"), kNow, {0x4400}},
      {"keypad Enter", Units("\x1bOM"), kNow, {0xE00D}},
      {"keypad 7", Units("\x1bOw"), kNow, {0x4737}},
      {"Shift+Tab", Units("\x1b[Z"), kNow, {0x0F00}},
      {"Ctrl+Left", Units("\x1b[1;5D"), kNow, {0x7300}},
      {"Ctrl+PgUp", Units("\x1b[5;5~"), kNow, {0x8400}},
      {"Alt+Up", Units("\x1b[1;3A"), kNow, {0x9800}},
      {"Shift+F1", Units("\x1b[1;2P"), kNow, {0x5400}},
      {"Ctrl+F5", Units("\x1b[15;5~"), kNow, {0x6200}},
      {"Shift+Up is Up", Units("\x1b[1;2A"), kNow, {0x4800}},
  });
}

// Esc is both a key and the start of Alt keys and sequences, so an unfinished start waits while it
// is fresh and is settled once it is late: "Esc [" becomes Alt+[, but a sequence already holding
// parameters vanishes. Literals such as "\x1b" "1" are split because a hex escape swallows every
// hex digit that follows.
TEST(KeyDecode, EscAloneOrAltKeyByElapsedTime) {
  CheckCases({
      {"Esc just arrived waits", Units("\x1b"), kNow, {kNeedMoreMark}},
      {"Esc after the delay", Units("\x1b"), kLate, {0x011B}},
      {"Esc then x together is Alt+X", Units("\x1bx"), kNow, {0x2D00}},
      {"Alt+Shift+X is Alt+X", Units("\x1bX"), kNow, {0x2D00}},
      {"Alt+1", Units("\x1b" "1"), kNow, {0x7800}},
      {"Alt+0", Units("\x1b" "0"), kNow, {0x8100}},
      {"Alt+minus", Units("\x1b-"), kNow, {0x8200}},
      {"Alt+Enter", Units("\x1b\r"), kNow, {0x1C00}},
      {"Alt+Backspace", Units("\x1b\x7f"), kNow, {0x0E00}},
      {"Esc Esc is two Esc", Units("\x1b\x1b"), kLate, {0x011B, 0x011B}},
      {"Esc then a control key", Units("\x1b\x01"), kNow, {0x011B, 0x1E01}},
      {"Esc [ alone waits", Units("\x1b["), kNow, {kNeedMoreMark}},
      {"Esc [ after the delay is Alt+[", Units("\x1b["), kLate, {0x1A00}},
      {"Esc O after the delay is Alt+O", Units("\x1bO"), kLate, {0x1800}},
      {"cut sequence waits", Units("\x1b[1;5"), kNow, {kNeedMoreMark}},
      {"cut sequence dropped after the delay", Units("\x1b[1;5"), kLate, {}},
  });
}

TEST(KeyDecode, IncompleteInputStaysQueuedUntilItCompletes) {
  KeyDecoder decoder;
  InputQueue queue;
  for (int u : Units("\x1b[1;")) queue.Push(u);
  EXPECT_EQ(decoder.Decode(queue, kNow).kind, Kind::kNeedMore);
  // Esc, [, 1 and ; must all still be queued; if some had been taken, the "5C" to come would read
  // as typed characters.
  EXPECT_EQ(queue.Size(), 4u);
  for (int u : Units("5C")) queue.Push(u);
  DecodeResult r = decoder.Decode(queue, 3);
  EXPECT_EQ(r.kind, Kind::kKey);
  EXPECT_EQ(r.key, 0x7400);  // Ctrl+Right
  EXPECT_TRUE(queue.Empty());
}

// The ordinary character behind most sequences shows where dropping stops: one byte too few would
// leak parts of the sequence as keys, one too many would lose the character. A control byte that
// breaks a sequence off still counts as a key, hence the Enter.
TEST(KeyDecode, UnknownSequencesAreDroppedWhole) {
  CheckCases({
      {"unknown tilde key", Units("\x1b[99~a"), kNow, {0x1E61}},
      {"mouse report bytes", Units("\x1b[<0;10;5Mb"), kNow, {0x3062}},
      {"unknown final byte", Units("\x1b[5xq"), kNow, {0x1071}},
      {"too many parameters", Units("\x1b[1;2;3Aq"), kNow, {0x1071}},
      {"unknown SS3", Units("\x1bOzq"), kNow, {0x1071}},
      {"sequence broken by a control byte", Units("\x1b[1\r"), kNow, {0x1C0D}},
      {"overlong noise", Units("\x1b[" + std::string(40, '1') + "~a"), kNow, {0x1E61}},
  });
}

// These words have no scan code, only the CP437 byte: C3 A9 decodes to U+00E9, which is 0x82
// there. Valid characters outside the page give one kForeignChar each, however many bytes they
// take, while malformed ones give nothing. E1 would open a three-byte character, but as b cannot
// continue it, it is read as 'a' with the high bit set, that is Alt+A.
TEST(KeyDecode, Utf8CharactersArriveAsCp437Bytes) {
  CheckCases({
      {"e acute", Units("\xc3\xa9"), kNow, {0x0082}},
      {"u umlaut", Units("\xc3\xbc"), kNow, {0x0081}},
      {"C cedilla", Units("\xc3\x87"), kNow, {0x0080}},
      {"sharp s", Units("\xc3\x9f"), kNow, {0x00E1}},
      {"box double horizontal", Units("\xe2\x95\x90"), kNow, {0x00CD}},
      {"pound sign", Units("\xc2\xa3"), kNow, {0x009C}},
      // A character the code page lacks is said as such, so a field can refuse it aloud.
      {"euro is not in CP437", Units("\xe2\x82\xac" "a"), kNow, {keys::kForeignChar, 0x1E61}},
      {"emoji is not in CP437", Units("\xf0\x9f\x98\x80" "a"), kNow, {keys::kForeignChar, 0x1E61}},
      {"a Japanese name pasted", Units("\xe6\x97\xa5\xe6\x9c\xac"), kNow, {keys::kForeignChar, keys::kForeignChar}},
      {"a combining accent", Units("e\xcc\x81"), kNow, {0x1265, keys::kForeignChar}},
      {"a control of the high range is no character", Units("\xc2\x85" "a"), kNow, {0x1E61}},
      {"a surrogate is no character", Units("\xed\xa0\x80" "a"), kNow, {0x1E61}},
      {"overlong slash", Units("\xe0\x80\xaf" "a"), kNow, {0x1E61}},
      {"lone continuation byte", Units("\xa9" "a"), kNow, {0x1E61}},
      {"cut character waits", Units("\xe2\x95"), kNow, {kNeedMoreMark}},
      {"8-bit meta Alt+A", Units("\xe1" "b"), kNow, {0x1E00, 0x3062}},
  });
}

// Curses numbers shifted function keys on in steps of twelve, so F13 is Shift+F1, F25 Ctrl+F1 and
// F49 Alt+F1. Esc joins a following key code as Alt, but not a mouse event.
TEST(KeyDecode, CursesKeyCodes) {
  CheckCases({
      {"Up", {KEY_UP}, kNow, {0x4800}},
      {"PgDn", {KEY_NPAGE}, kNow, {0x5100}},
      {"Backspace", {KEY_BACKSPACE}, kNow, {0x0E08}},
      {"keypad Enter", {KEY_ENTER}, kNow, {0xE00D}},
      {"F1", {KEY_F(1)}, kNow, {0x3B00}},
      {"F10", {KEY_F(10)}, kNow, {0x4400}},
      {"Shift+F1 (F13)", {KEY_F(13)}, kNow, {0x5400}},
      {"Ctrl+F1 (F25)", {KEY_F(25)}, kNow, {0x5E00}},
      {"Ctrl+Shift+F1 has no key word", {KEY_F(37)}, kNow, {}},
      {"Alt+F1 (F49)", {KEY_F(49)}, kNow, {0x6800}},
      {"Esc prefix makes Alt+Up", {27, KEY_UP}, kNow, {0x9800}},
      {"Esc before a mouse event stands alone", {27, KEY_MOUSE}, kNow, {0x011B, kMouseMark}},
      {"mouse", {KEY_MOUSE}, kNow, {kMouseMark}},
      {"resize", {KEY_RESIZE}, kNow, {kResizeMark}},
      {"unknown code", {KEY_MAX - 1, 'a'}, kNow, {0x1E61}},
  });
  // A code above KEY_MAX has no constant in curses, so it means something only after AddCursesKey
  // has tied it to a word.
  KeyDecoder decoder;
  decoder.AddCursesKey(KEY_MAX + 5, 0x8D00);
  EXPECT_EQ(DecodeAll({KEY_MAX + 5}, kNow, decoder), std::vector<int>{0x8D00});
}

// Letters keep their scan code and lose the character. The other groups move to codes of their
// own: 1 goes from 0x02 to 0x78, F1 from 0x3B to 0x68, Up from 0x48 to 0x98. Zero says that there
// is no Alt word, as for the blank or a character without a scan code.
TEST(KeyDecode, AltKeyWords) {
  struct AltCase {
    KeyWord plain, alt;
  };
  for (auto c : std::vector<AltCase>{{0x1E61, 0x1E00}, {0x2C5A, 0x2C00}, {0x0231, 0x7800}, {0x0D3D, 0x8300},
                                     {0x3B00, 0x6800}, {0x4800, 0x9800}, {0x5300, 0xA300}, {0x011B, 0x0100},
                                     {0x0082, 0x0000}, {0x3920, 0x0000}}) {
    EXPECT_EQ(AltKeyWord(c.plain), c.alt) << std::hex << c.plain;
  }
}
