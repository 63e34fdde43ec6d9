// The ncursesw renderer of the cell array and the terminal modes.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/run/run_command.h"
#include "platform/run/signals.h"
#include "platform/terminal/screen.h"
#include "platform/text/cp437.h"

namespace {
// State the signal handlers read: set up before the handlers are installed, plain data only.
struct termios savedTermios;
bool termiosSaved = false;
int ttyFd = -1;    // where the reset strings go
int inputFd = STDIN_FILENO;  // whose modes were saved
char resetBytes[512];
volatile sig_atomic_t resetLength = 0;
volatile sig_atomic_t restoreArmed = 0;  // the terminal is taken: the signal path restores it
volatile sig_atomic_t resizePending = 0;

SCREEN* cursesScreen = nullptr;
bool active = false;     // curses holds the terminal
bool suspended = false;  // handed to a child program
bool restoreRegistered = false;
bool mousePresent = false;

// What was last sent, so a flush sends only the cells that differ: a full redraw flickers on
// slow terminals.
Cell sent[kScreenRows][kScreenCols];
bool sentValid = false;
bool tooSmallShown = false;
int lastCursorMode = -1;

// DOS colour number to curses colour: DOS counts blue 1, green 2, cyan 3, red 4; ANSI red 1, blue 4.
constexpr short kDosToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
enum class ColourMode { kNone, kEight, kSixteen };
ColourMode colourMode = ColourMode::kNone;
bool pairZeroTrick = false;  // only 64 pairs: white on black shares pair 0

constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED;

// The restore a signal handler may run: only write and tcsetattr, both async-signal-safe.
void AsyncRestore(bool sendResetBytes) {
  sig_atomic_t length = resetLength;
  if (sendResetBytes && ttyFd >= 0 && length > 0) {
    ssize_t ignored = write(ttyFd, resetBytes, static_cast<size_t>(length));
    (void)ignored;
  }
  if (termiosSaved) tcsetattr(inputFd, TCSANOW, &savedTermios);
}

// The signal path's part: the terminal as it was found, once.
void SignalRestore() {
  if (!restoreArmed) return;
  restoreArmed = 0;
  AsyncRestore(true);
}

void ResizeSignal(int) { resizePending = 1; }

void AtExitRestore() { TerminalRestore(); }

void AppendResetLiteral(const char* s) {
  size_t have = static_cast<size_t>(resetLength);
  size_t len = std::strlen(s);
  if (have + len >= sizeof resetBytes) return;
  std::memcpy(resetBytes + have, s, len);
  resetLength = static_cast<sig_atomic_t>(have + len);
}

void AppendReset(const char* capability) {
  char* s = tigetstr(const_cast<char*>(capability));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  AppendResetLiteral(s);
}

void InstallResizeHandler() {
  struct sigaction winch;
  std::memset(&winch, 0, sizeof winch);
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = ResizeSignal;
  winch.sa_flags = 0;  // no SA_RESTART: a waiting read wakes up to handle the resize
  sigaction(SIGWINCH, &winch, nullptr);
}

void RestoreResizeHandler() { signal(SIGWINCH, SIG_DFL); }

// Box drawing and the other CP437 symbols need a UTF-8 locale for ncursesw to send them.
void ChooseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

void SetUpColours() {
  colourMode = ColourMode::kNone;
  if (!has_colors() || start_color() == ERR) return;
  bool sixteen = COLORS >= 16 && COLOR_PAIRS > 128;
  colourMode = sixteen ? ColourMode::kSixteen : ColourMode::kEight;
  int fgCount = sixteen ? 16 : 8;
  pairZeroTrick = !sixteen && COLOR_PAIRS <= 64;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgCount; ++fg) {
      int index = bg * fgCount + fg;
      short colour = static_cast<short>(kDosToCurses[fg & 7] + (fg >= 8 ? 8 : 0));
      if (pairZeroTrick) {
        if (index == 7) continue;        // white on black is pair 0 already
        if (index == 0) index = 7;       // black on black takes its place
        init_pair(static_cast<short>(index), colour, kDosToCurses[bg]);
      } else {
        init_pair(static_cast<short>(index + 1), colour, kDosToCurses[bg]);
      }
    }
  }
}

// Curses attributes and colour pair of a DOS attribute byte.
void CursesAttr(uint8_t attr, attr_t& out, short& pair) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  out = (attr & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (colourMode) {
    case ColourMode::kSixteen:
      pair = static_cast<short>(bg * 16 + fg + 1);
      break;
    case ColourMode::kEight: {
      if (fg >= 8) out |= A_BOLD;  // bright colours as bold where the terminal has only eight
      int index = bg * 8 + (fg & 7);
      if (pairZeroTrick) {
        pair = static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
      } else {
        pair = static_cast<short>(index + 1);
      }
      break;
    }
    case ColourMode::kNone: {
      // Without colours only a light background stands out in reverse: that is the selector
      // bar's, while the red menus and windows it moves over show as plain text.
      static constexpr bool kLightBackground[8] = {false, false, true, true, false, false, true, true};
      if (kLightBackground[bg]) out |= A_REVERSE;
      if (fg >= 8) out |= A_BOLD;
      break;
    }
  }
}

bool TooSmall() { return LINES < kScreenRows || COLS < kScreenCols; }

void ShowTooSmall() {
  erase();
  curs_set(0);
  lastCursorMode = -1;
  std::string message = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(COLS) + " x " +
                        std::to_string(LINES) + ").";
  mvaddnstr(0, 0, message.c_str(), COLS);
  refresh();
  sentValid = false;
  tooSmallShown = true;
}

void SendCell(int col, int row, const wchar_t* text, uint8_t attr) {
  attr_t attrs;
  short pair;
  CursesAttr(attr, attrs, pair);
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

// A cell that holds a code point. Curses lays characters out by the C library's widths: one
// whose width there is not the screen's goes out as U+FFFD (and a blank for its right half),
// so what curses and the terminal count stays in step with the cell array.
void SendCodePointCell(int col, int row, const Cell& cell) {
  const int width = cell.part == CellPart::kWideLeft ? 2 : 1;
  if (wcwidth(static_cast<wchar_t>(cell.cp)) != width) {
    const wchar_t replacement[2] = {L'\uFFFD', L'\0'};
    SendCell(col, row, replacement, cell.attr);
    if (width == 2) {
      const wchar_t blank[2] = {L' ', L'\0'};
      SendCell(col + 1, row, blank, cell.attr);
    }
    return;
  }
  wchar_t text[CCHARW_MAX + 1] = {static_cast<wchar_t>(cell.cp)};
  int n = 1;
  for (char32_t mark : cell.marks) {
    if (mark != 0 && n < CCHARW_MAX && wcwidth(static_cast<wchar_t>(mark)) == 0)
      text[n++] = static_cast<wchar_t>(mark);
  }
  SendCell(col, row, text, cell.attr);
}

void DrawCells() {
  const Screen& screen = TheScreen();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      Cell cell = screen.Get(col, row);
      // The right half of a wide character goes out with its left half.
      if (cell.part == CellPart::kWideRight) continue;
      Cell& last = sent[row - 1][col - 1];
      const bool wide = cell.part == CellPart::kWideLeft;
      const Cell right = wide ? screen.Get(col + 1, row) : Cell{};
      if (sentValid && cell == last && (!wide || right == sent[row - 1][col])) continue;
      last = cell;
      if (wide) sent[row - 1][col] = right;
      if (cell.cp != 0) {
        SendCodePointCell(col, row, cell);
      } else {
        const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
        SendCell(col, row, text, cell.attr);
      }
    }
  }
  sentValid = true;
}

void PlaceCursor() {
  const CursorState& cursor = TheScreen().Cursor();
  int mode = 0;
  if (cursor.Visible()) {
    // A cursor that starts high in the cell is the block shape; otherwise the underline.
    mode = (cursor.endLine > cursor.startLine + 2) ? 2 : 1;
  }
  if (mode != lastCursorMode) {
    curs_set(mode);
    lastCursorMode = mode;
  }
  int col = cursor.col < 1 ? 1 : cursor.col > kScreenCols ? kScreenCols : cursor.col;
  int row = cursor.row < 1 ? 1 : cursor.row > kScreenRows ? kScreenRows : cursor.row;
  wmove(stdscr, row - 1, col - 1);
}

void ApplyResize() {
  resizePending = 0;
  struct winsize ws;
  if (ioctl(ttyFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  clearok(curscr, TRUE);
  erase();
  sentValid = false;
  lastCursorMode = -1;
}

void FlushHook() { TerminalFlush(); }
void SuspendHook() { TerminalSuspend(); }
// The terminal's own screen cleared for a child that starts on a clear screen (the shell).
void ClearHook() {
  if (!active || !suspended) return;
  const char* clear = tigetstr(const_cast<char*>("clear"));
  if (clear == nullptr || clear == reinterpret_cast<char*>(-1)) return;
  std::fflush(stdout);
  for (size_t done = 0, length = std::strlen(clear); done < length;) {
    const ssize_t put = write(ttyFd, clear + done, length - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
}
void ResumeHook() { TerminalResume(); }

// A capability with one number, sent; nothing when the terminal lacks it.
void SendCapability(const char* name, int value) {
  const char* capability = tigetstr(const_cast<char*>(name));
  if (capability == nullptr || capability == reinterpret_cast<char*>(-1)) return;
  std::fputs(tiparm(capability, value), stdout);
}

void SendCapability(const char* name) {
  const char* capability = tigetstr(const_cast<char*>(name));
  if (capability != nullptr && capability != reinterpret_cast<char*>(-1)) std::fputs(capability, stdout);
}

// Text on the handed-over terminal in the colours of a DOS attribute, as the renderer shows it.
void TextHook(const std::string& utf8, uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (colourMode == ColourMode::kSixteen) {
    SendCapability("setaf", kDosToCurses[fg & 7] + (fg >= 8 ? 8 : 0));
    SendCapability("setab", kDosToCurses[bg]);
  } else if (colourMode == ColourMode::kEight) {
    if (fg >= 8) SendCapability("bold");
    SendCapability("setaf", kDosToCurses[fg & 7]);
    SendCapability("setab", kDosToCurses[bg]);
  } else if (fg >= 8) {
    SendCapability("bold");
  }
  if (attr & 0x80) SendCapability("blink");
  std::fputs(utf8.c_str(), stdout);
  SendCapability("sgr0");
}
}  // namespace

bool TerminalStart(std::string& error) { return TerminalStartOn(stdin, stdout, error); }

bool TerminalStartOn(FILE* in, FILE* out, std::string& error) {
  if (active) return true;
  inputFd = fileno(in);
  termiosSaved = tcgetattr(inputFd, &savedTermios) == 0;
  ttyFd = isatty(fileno(out)) ? fileno(out) : inputFd;
  // The restore path is in place before curses changes any terminal mode.
  resetLength = 0;
  if (!restoreRegistered) {
    std::atexit(AtExitRestore);
    restoreRegistered = true;
  }
  InstallSignalHandlers();
  SetSignalRestoreHook(SignalRestore);
  restoreArmed = 1;
  InstallResizeHandler();

  ChooseUtf8Locale();
  if (cursesScreen) {
    delscreen(cursesScreen);  // a screen left from an earlier start
    cursesScreen = nullptr;
  }
  cursesScreen = newterm(nullptr, out, in);
  if (cursesScreen == nullptr) {
    restoreArmed = 0;
    RestoreResizeHandler();
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")";
    return false;
  }
  set_term(cursesScreen);
  // A terminal that cannot place the cursor (TERM=dumb) would show the screen as a stream of
  // lines; it is refused like an unknown one.
  const char* moveCursor = tigetstr(const_cast<char*>("cup"));
  if (moveCursor == nullptr || moveCursor == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(cursesScreen);
    cursesScreen = nullptr;
    restoreArmed = 0;
    AsyncRestore(false);
    RestoreResizeHandler();
    const char* term = std::getenv("TERM");
    error = std::string("the terminal cannot place the cursor (TERM=") + (term ? term : "") + ")";
    return false;
  }
  active = true;
  AppendResetLiteral("\033[?1000l\033[?1002l\033[?1006l");  // mouse reporting off
  AppendReset("sgr0");
  AppendReset("cnorm");
  AppendReset("rmkx");
  AppendReset("rmcup");

  set_escdelay(kEscapeDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  SetUpColours();
  mouseinterval(0);  // button presses at once: the menu bar acts on the press
  mousePresent = mousemask(kMouseEvents, nullptr) != 0 && has_mouse();

  auto source = std::make_unique<TerminalKeySource>();
  TheKeyboard().SetSource(std::move(source));
  SetScreenFlushHook(FlushHook);
  SetTerminalHandOverHooks(SuspendHook, ResumeHook);
  SetTerminalClearHook(ClearHook);
  SetTerminalTextHook(TextHook);
  sentValid = false;
  lastCursorMode = -1;
  TerminalFlush();
  return true;
}

bool TerminalActive() { return active; }
bool TerminalMousePresent() { return active && mousePresent; }

void TerminalRestore() {
  if (!active) return;
  active = false;
  restoreArmed = 0;
  SetScreenFlushHook(nullptr);
  SetTerminalHandOverHooks(nullptr, nullptr);
  SetTerminalClearHook(nullptr);
  SetTerminalTextHook(nullptr);
  if (!suspended) {
    mousemask(0, nullptr);
    curs_set(1);
    endwin();
  }
  suspended = false;
  // endwin has sent the reset strings; the saved modes go back in any case.
  AsyncRestore(false);
  RestoreResizeHandler();
  resetLength = 0;
}

bool TerminalInputEnded() {
  if (!active) return false;
  struct pollfd input = {inputFd, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  // Readable with nothing to read: the end of the input (a read gives 0 or EIO).
  int waiting = 0;
  return (input.revents & POLLIN) && ioctl(inputFd, FIONREAD, &waiting) == 0 && waiting == 0;
}

void TerminalFlush() {
  if (!active || suspended) return;
  if (resizePending) ApplyResize();
  while (TooSmall()) {
    if (!tooSmallShown) ShowTooSmall();
    // Wait for the resize; what is typed meanwhile goes to a screen nobody can see, so drop it.
    wtimeout(stdscr, 200);
    int ch = wgetch(stdscr);
    if (ch == ERR && TerminalInputEnded()) EndAsSignal(SIGHUP);
    if (ch == KEY_RESIZE || resizePending) {
      ApplyResize();
      tooSmallShown = false;
    }
  }
  if (tooSmallShown) {
    tooSmallShown = false;
    erase();
    sentValid = false;
  }
  DrawCells();
  PlaceCursor();
  wrefresh(stdscr);
}

void TerminalCheckResize() {
  if (!active || suspended) return;
  if (resizePending) {
    ApplyResize();
    TerminalFlush();
  }
}

void TerminalSuspend() {
  if (!active || suspended) return;
  def_prog_mode();
  endwin();
  suspended = true;
}

void TerminalResume() {
  if (!active || !suspended) return;
  suspended = false;
  reset_prog_mode();
  mousemask(kMouseEvents, nullptr);
  // The child may have resized the terminal or left anything on it: repaint every cell.
  resizePending = 1;
  TerminalFlush();
}
