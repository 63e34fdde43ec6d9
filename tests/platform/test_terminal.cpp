// The renderer and the terminal keyboard on a pseudo-terminal: what curses holds for each cell
// (character, colours, blink) and the cursor are read back from curses itself, and keys are typed
// into the terminal's other end.
#include <gtest/gtest.h>

#include <curses.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal.h"
#include "support/harness.h"

namespace {
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    // Whatever the renderer sends is read away, so a large flush never blocks on a full pty,
    // and kept for the tests of the bytes themselves.
    drain_ = std::thread([this] {
      char buf[4096];
      ssize_t got;
      while ((got = read(master_, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> lock(receivedLock_);
        received_.append(buf, static_cast<size_t>(got));
      }
    });
    const char* term = std::getenv("TERM");
    oldTerm_ = term ? term : "";
    setenv("TERM", termName_, 1);
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    std::string error;
    ASSERT_TRUE(TerminalStartOn(in_, out_, error)) << error;
  }
  void TearDown() override {
    TerminalRestore();
    if (oldTerm_.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", oldTerm_.c_str(), 1);
    }
    fclose(in_);
    fclose(out_);
    close(slave_);
    drain_.join();  // the reader ends once every slave descriptor is closed
    close(master_);
    FreshPlatform();
  }
  // Whether the terminal has been sent these bytes, waiting a little for the reader to take
  // them from the pseudo-terminal.
  bool Received(const std::string& bytes) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> lock(receivedLock_);
        if (received_.find(bytes) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }

  struct Shown {
    wchar_t ch;
    attr_t attrs;
    short fg, bg;
  };
  static Shown At(int col, int row) {
    cchar_t cc;
    mvwin_wch(stdscr, row - 1, col - 1, &cc);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short pair = 0;
    getcchar(&cc, text, &attrs, &pair, nullptr);
    short fg = -1, bg = -1;
    pair_content(pair, &fg, &bg);
    return {text[0], attrs, fg, bg};
  }
  // The characters curses holds for a cell: the spacing one and the marks over it.
  static std::wstring CharsAt(int col, int row) {
    cchar_t cc;
    mvwin_wch(stdscr, row - 1, col - 1, &cc);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attrs = 0;
    short pair = 0;
    getcchar(&cc, text, &attrs, &pair, nullptr);
    return text;
  }

  const char* termName_ = "xterm-256color";
  int master_ = -1, slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  struct termios before_;
  std::thread drain_;
  std::mutex receivedLock_;
  std::string received_;
  std::string oldTerm_;
};
}  // namespace

TEST_F(TerminalTest, CellsShowTheirCharacterAndDosColours) {
  TheScreen().Put(1, 1, 'A', 0x1E);   // yellow on blue
  TheScreen().Put(2, 1, 0xCD, 0x4F);  // double line, white on red
  TheScreen().Put(3, 1, 0x01, 0x03);  // smiley, cyan on black
  TheScreen().Put(80, 25, 'z', 0x86 | 0x20);  // brown on green, blinking
  TerminalFlush();
  struct Expect {
    int col, row;
    wchar_t ch;
    short fg, bg;
    bool blink;
  };
  for (auto e : {Expect{1, 1, L'A', COLOR_YELLOW + 8, COLOR_BLUE, false},
                 Expect{2, 1, L'\u2550', COLOR_WHITE + 8, COLOR_RED, false},
                 Expect{3, 1, L'\u263A', COLOR_CYAN, COLOR_BLACK, false},
                 Expect{4, 1, L' ', COLOR_WHITE, COLOR_BLACK, false},
                 Expect{80, 25, L'z', COLOR_YELLOW, COLOR_GREEN, true}}) {
    Shown s = At(e.col, e.row);
    EXPECT_EQ(s.ch, e.ch) << e.col << "," << e.row;
    EXPECT_EQ(s.fg, e.fg) << e.col << "," << e.row;
    EXPECT_EQ(s.bg, e.bg) << e.col << "," << e.row;
    EXPECT_EQ((s.attrs & A_BLINK) != 0, e.blink) << e.col << "," << e.row;
  }
}

TEST_F(TerminalTest, NamesOfTodayGoOutAsUtf8InTheirWidth) {
  Screen& screen = TheScreen();
  int col = 1;
  for (const ScreenChar& ch : ScreenChars("\xC5\x91\xE6\x97\xA5q\xCC\x81\xF0\x9F\x98\x80|")) {
    screen.PutChar(col, 2, ch, 0x1F);
    col += ch.width;
  }
  TerminalFlush();
  EXPECT_EQ(CharsAt(1, 2), L"\u0151");
  EXPECT_EQ(CharsAt(2, 2), L"\u65E5");
  EXPECT_EQ(CharsAt(4, 2), L"q\u0301");
  EXPECT_EQ(CharsAt(5, 2), L"\U0001F600");
  EXPECT_EQ(CharsAt(7, 2), L"|") << "each wide character took two columns";
  EXPECT_EQ(At(2, 2).fg, COLOR_WHITE + 8);
  EXPECT_EQ(At(2, 2).bg, COLOR_BLUE);
  EXPECT_TRUE(Received("\xC5\x91")) << "the name goes out as UTF-8";
  EXPECT_TRUE(Received("\xE6\x97\xA5"));

  // A CP437 character over the right half of the wide one: both halves change on the terminal.
  screen.Put(3, 2, 'x', 0x1F);
  TerminalFlush();
  EXPECT_EQ(CharsAt(2, 2), L" ");
  EXPECT_EQ(CharsAt(3, 2), L"x");
  EXPECT_EQ(CharsAt(4, 2), L"q\u0301");
}

TEST_F(TerminalTest, ACodePointWhoseWidthCursesCountsOtherwiseGoesOutAsAReplacement) {
  Screen& screen = TheScreen();
  screen.PutChar(1, 3, ScreenChar{0x65E5, {}, 1}, 0x07);  // wide, laid out in one cell
  screen.PutChar(2, 3, ScreenChar{0x0151, {}, 2}, 0x07);  // narrow, laid out in two
  screen.PutChar(4, 3, ScreenChar{0x1B}, 0x07);           // controls, laid out at all
  screen.PutChar(5, 3, ScreenChar{0x9B}, 0x07);
  screen.Put(6, 3, '|', 0x07);
  TerminalFlush();
  EXPECT_EQ(CharsAt(1, 3), L"\uFFFD");
  EXPECT_EQ(CharsAt(2, 3), L"\uFFFD");
  EXPECT_EQ(CharsAt(3, 3), L" ");
  EXPECT_EQ(CharsAt(4, 3), L"\u2190") << "a C0 control is its CP437 byte, shown as the PC's symbol";
  EXPECT_EQ(CharsAt(5, 3), L"\uFFFD");
  EXPECT_EQ(CharsAt(6, 3), L"|") << "the columns stay where the cells are";
}

// A terminal without colours: the selector bar (light grey) must still stand out from the red
// menu it moves over.
class MonochromeTerminalTest : public TerminalTest {
 protected:
  MonochromeTerminalTest() { termName_ = "vt100"; }
};

TEST_F(MonochromeTerminalTest, LightBackgroundsInReverseBrightForegroundsBold) {
  const struct {
    uint8_t attr;
    bool reverse, bold;
  } cases[] = {
      {0x70, true, false},   // selector bar: black on light grey
      {0x43, false, false},  // menu text: cyan on red
      {0x4E, false, true},   // menu highlight: yellow on red
      {0x40, false, false},  // blank menu row
      {0x07, false, false},  // screen text
      {0x3F, true, true},    // white on cyan
      {0x1B, false, true},   // light cyan on blue
  };
  int col = 1;
  for (const auto& c : cases) TheScreen().Put(col++, 1, 'x', c.attr);
  TerminalFlush();
  col = 1;
  for (const auto& c : cases) {
    Shown s = At(col++, 1);
    EXPECT_EQ((s.attrs & A_REVERSE) != 0, c.reverse) << std::hex << int(c.attr);
    EXPECT_EQ((s.attrs & A_BOLD) != 0, c.bold) << std::hex << int(c.attr);
  }
}

TEST_F(TerminalTest, OnlyChangedCellsAreSentAndResumeRepaintsAll) {
  TheScreen().WriteString(1, 2, "hello", 0x07);
  TerminalFlush();
  // Something else overwrites the terminal's cell behind the renderer's back.
  mvwaddch(stdscr, 1, 0, 'X');
  TheScreen().Put(10, 2, '!', 0x07);
  TerminalFlush();
  EXPECT_EQ(At(1, 2).ch, L'X') << "an unchanged cell was sent again";
  EXPECT_EQ(At(10, 2).ch, L'!');
  // After a child program the whole screen comes back from the cell array.
  TerminalSuspend();
  TerminalResume();
  EXPECT_EQ(At(1, 2).ch, L'h');
}

TEST_F(TerminalTest, CursorFollowsTheScreen) {
  TheScreen().GotoXY(12, 7);
  TheScreen().SetCursorShape(6, 7);
  TerminalFlush();
  EXPECT_EQ(getcury(stdscr), 6);
  EXPECT_EQ(getcurx(stdscr), 11);
}

TEST_F(TerminalTest, KeysTypedIntoTheTerminal) {
  Type("a\x1bx\x1b[A\xc3\xa9\r");
  Keyboard& keyboard = TheKeyboard();
  EXPECT_EQ(keyboard.ReadKey(), 0x1E61);
  EXPECT_EQ(keyboard.ReadKey(), 0x2D00);  // Alt+X
  EXPECT_EQ(keyboard.ReadKey(), 0x4800);  // Up
  EXPECT_EQ(keyboard.ReadKey(), 0x0082);  // e acute
  EXPECT_EQ(keyboard.ReadKey(), 0x1C0D);
  Type("\x1b");
  EXPECT_EQ(keyboard.ReadKey(), 0x011B);
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST_F(TerminalTest, RestoreLeavesTheModesAsFoundAndIsSafeTwice) {
  struct termios during;
  ASSERT_EQ(tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & ICANON, 0u) << "curses should hold the terminal in raw mode";
  TerminalRestore();
  TerminalRestore();
  struct termios after;
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_FALSE(TerminalActive());
}

TEST_F(TerminalTest, MouseClicksBecomeKeyWordsWithTheirCell) {
  ASSERT_TRUE(TheKeyboard().MousePresent());
  Type("\x1b[<0;5;3M\x1b[<0;5;3m");
  int col = 0, row = 0;
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseLeft);
  TheKeyboard().LastClick(col, row);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(row, 3);
  Type("\x1b[<2;70;22M");
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseRight);
  TheKeyboard().LastClick(col, row);
  EXPECT_EQ(col, 70);
  EXPECT_EQ(row, 22);
  // Clicks that arrive in one read keep their order.
  Type("\x1b[<2;70;22m\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<2;2;2M\x1b[<2;2;2m");
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseLeft);
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseRight);
  TheKeyboard().LastClick(col, row);
  EXPECT_EQ(col, 2);
  // Left held while right goes down: both buttons.
  Type("\x1b[<0;9;9M");
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseLeft);
  Type("\x1b[<2;9;9M");
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kMouseBoth);
}

TEST(TerminalStartTest, TerminalThatCannotPlaceTheCursorIsRefusedAndLeftAlone) {
  FreshPlatform();
  const char* term = std::getenv("TERM");
  const std::string oldTerm = term ? term : "";
  struct winsize ws = {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  struct termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  setenv("TERM", "dumb", 1);
  FILE* in = fdopen(dup(slave), "r");
  FILE* out = fdopen(dup(slave), "w");
  std::string error;
  EXPECT_FALSE(TerminalStartOn(in, out, error));
  EXPECT_NE(error.find("TERM=dumb"), std::string::npos) << error;
  EXPECT_FALSE(TerminalActive());
  struct termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  fclose(in);
  fclose(out);
  close(slave);
  close(master);
  if (oldTerm.empty()) {
    unsetenv("TERM");
  } else {
    setenv("TERM", oldTerm.c_str(), 1);
  }
  FreshPlatform();
}
