/*
 * Checks the keys that a script types in place of a person, and when the keyboard sends the screen
 * out. Script text is loaded into a ScriptKeySource and drained key by key, noting which keys the
 * non-blocking check could see; refused scripts must name the offending line. The flush test works
 * on the shared keyboard and counts calls of the flush hook, so it has to put both back when it is
 * done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"
#include "support/harness.h"

namespace {
// A scripted key as the program meets it: its word, and whether the non-blocking check sees it.
struct Scripted {
  KeyWord key;
  bool ahead;
  bool operator==(const Scripted& o) const { return key == o.key && ahead == o.ahead; }
};

std::string Show(const std::vector<Scripted>& keys) {
  std::string out;
  char buffer[16];
  for (const auto& k : keys) {
    // The longest text, "ahead:0x1C0D ", takes 13 characters and the closing null, which fits the
    // 16.
    std::snprintf(buffer, sizeof buffer, "%s0x%04X ", k.ahead ? "ahead:" : "", k.key);
    out += buffer;
  }
  return out;
}

// Takes every key of a loaded script, asking first as the non-blocking check does.
std::vector<Scripted> Drain(ScriptKeySource& source) {
  std::vector<Scripted> out;
  // Remaining alone ends the loop, so each round has to take a key, by Poll or else by Wait.
  for (KeyWord key; source.Remaining() > 0;) {
    if (source.Poll(key)) {
      out.push_back({key, true});
    } else if (source.Wait(key)) {
      out.push_back({key, false});
    }
  }
  return out;
}

// Shifted characters carry the scan code of the key they sit on in the US layout: '*' is 0x092A,
// on the 8 key, and '#' is 0x0423, on the 3 key.
TEST(KeyNames, CharactersGiveTheWordsOfAPcKeyboard) {
  // Checked by the compiler, which also proves that LetterKey can be used in constant expressions.
  static_assert(LetterKey('M') == 0x324D && LetterKey('u') == 0x1675);
  const struct {
    char ch;
    KeyWord word;
  } cases[] = {
      {'V', 0x2F56}, {'v', 0x2F76}, {'Q', 0x1051}, {'Z', 0x2C5A}, {'*', 0x092A}, {'#', 0x0423},
      {'1', 0x0231}, {'9', 0x0A39}, {'0', 0x0B30}, {' ', 0x3920}, {'\r', keys::kEnter},
      {'\x1B', keys::kEsc},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharKey(c.ch), c.word) << c.ch;
    EXPECT_EQ(KeyWordForChar(static_cast<uint8_t>(c.ch)), c.word) << c.ch;
  }
  EXPECT_EQ(KeyWordForChar(0x81), 0x0081) << "a CP437 letter has no key of its own";
}

// Blanks around a key word or after "ahead:" do not count, but everything after "text:" is typed,
// blanks included: "text:A a1 " gives five keys, the last 0x3920. A prefix inside the text is
// plain text too, so "text:ahead:" types six characters. For clicks only the word is compared, not
// the position.
TEST(KeyScript, LinesGiveKeyWordsAndTypeahead) {
  const struct {
    const char* script;
    std::vector<Scripted> expected;
  } cases[] = {
      {"0x1C0D\n", {{0x1C0D, false}}},
      {"  0x011b \r\n", {{0x011B, false}}},
      {"# comment\n\n   \n0x3B00\n", {{0x3B00, false}}},
      {"text:A a1 \n", {{0x1E41, false}, {0x3920, false}, {0x1E61, false}, {0x0231, false}, {0x3920, false}}},
      {"  text:v\n", {{0x2F76, false}}},
      {"ahead:0x1C0D\n", {{0x1C0D, true}}},
      {"ahead: 0x1C0D\n", {{0x1C0D, true}}},
      {"ahead:text:ab\n", {{0x1E61, true}, {0x3062, true}}},
      {"ahead: text:y\n", {{0x1579, true}}},
      {"  ahead:  text: y\n", {{0x3920, true}, {0x1579, true}}},
      {"text:ahead:\n", {{0x1E61, false}, {0x2368, false}, {0x1265, false}, {0x1E61, false}, {0x2064, false},
                         {0x273A, false}}},
      {"click:5,22\nrclick: 7,23\nahead:click:9,22\n", {{0xEF00, false}, {0xEE00, false}, {0xEF00, true}}},
      // A key typed ahead is seen only while it is the next one.
      {"0x1C0D\nahead:0x011B\n", {{0x1C0D, false}, {0x011B, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptKeySource source;
    std::string error;
    ASSERT_TRUE(source.Load(c.script, error)) << error;
    std::vector<Scripted> got = Drain(source);
    EXPECT_EQ(got, c.expected) << Show(got);
  }
}

TEST(KeyScript, MalformedLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* script;
    const char* lineMark;
  } cases[] = {
      {"zzz\n", "line 1:"},
      {"0x1C0D\n0x\n", "line 2:"},
      {"0x10000\n", "line 1:"},
      {"0x1C0Dz\n", "line 1:"},
      {"# c\nahead:\n", "line 2:"},
      {"ahead:   \n", "line 1:"},
      {"ahead:zzz\n", "line 1:"},
      {"click:5\n", "line 1:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptKeySource source;
    std::string error;
    EXPECT_FALSE(source.Load(c.script, error));
    EXPECT_NE(error.find(c.lineMark), std::string::npos) << error;
  }
}
int flushes = 0;
void CountFlush() { ++flushes; }

// The screen is complete whenever the program blocks for a key; the non-blocking check, asked
// for every file of a walk, sends it only once its interval has passed.
TEST(KeyboardFlush, EveryBlockingReadShowsTheScreenAndChecksFollowTheInterval) {
  ScriptKeySource& keys = FreshPlatform();
  keys.Add(keys::kEnter);
  keys.Add(keys::kEsc);
  keys.Add(keys::kF1, /*ahead=*/true);
  Keyboard& keyboard = TheKeyboard();
  SetScreenFlushHook(CountFlush);
  // Set to zero after the hook is in place, so only flushes from here on are counted.
  flushes = 0;

  // An hour cannot pass during the test, so any further flush must come from a blocking read.
  keyboard.SetCheckFlushInterval(std::chrono::hours(1));
  EXPECT_EQ(keyboard.ReadKey(), keys::kEnter);
  EXPECT_EQ(flushes, 1);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(flushes, 1) << "checks right after a read need not send the screen again";
  EXPECT_EQ(keyboard.ReadKey(), keys::kEsc);
  EXPECT_EQ(flushes, 2);

  // With no interval to wait for, the next check sends the screen, and it also finds F1, which was
  // typed ahead.
  keyboard.SetCheckFlushInterval(std::chrono::milliseconds(0));
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(flushes, 3);
  EXPECT_TRUE(keyboard.KeyWaiting()) << "a key in the buffer is answered at once";
  EXPECT_EQ(flushes, 3);
  EXPECT_EQ(keyboard.ReadKey(), keys::kF1);

  // Keyboard and hook outlive this test; without this, later tests would go on calling CountFlush
  // and flushing at every check.
  SetScreenFlushHook(nullptr);
  keyboard.SetCheckFlushInterval(std::chrono::milliseconds(10));
  FreshPlatform();
}
}  // namespace
