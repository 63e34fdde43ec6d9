#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "platform/text/text.h"
#include "report/configuration.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar maskMenu;

constexpr KeyWord kExcludeKey = LetterKey('E');
constexpr KeyWord kIncludeKey = LetterKey('I');
constexpr KeyWord kClearKey = LetterKey('C');
constexpr KeyWord kUpdateKey = LetterKey('u');

// Positions 1 to 9 are the include masks (right column), 10 to 18 the exclude masks (left).
constexpr int kMasks = 9;
constexpr int kPositions = 2 * kMasks;
constexpr int kFirstExclude = kMasks + 1;
constexpr int kLastInclude = kMasks;
constexpr size_t kMaskLength = 12;

std::string& MaskAt(int p) {
  return p <= kMasks ? settings.includeMasks[static_cast<size_t>(p - 1)]
                     : settings.excludeMasks[static_cast<size_t>(p - kFirstExclude)];
}

int ColumnOf(int p) { return p <= kMasks ? 62 : 49; }
int RowOf(int p) { return 6 + (p <= kMasks ? p : p - kMasks); }

int NextPosition(int p) { return p >= kPositions ? 1 : p + 1; }
int PreviousPosition(int p) { return p <= 1 ? kPositions : p - 1; }

void DrawMaskBox() {
  const uint8_t attr = WindowAttr();
  Screen& screen = TheScreen();
  DrawBox(46, 4, 76, 18, attr, FrameStyle::Single, "  Mask Settings ");
  screen.WriteString(47, 5, "    Exclude       Include    ", attr);
  for (int row = 7; row <= 15; ++row) screen.Put(61, row, 0xB3, attr);
  DrawFrameDivider(46, 76, 16, attr, FrameStyle::Single);
  screen.WriteString(47, 17, "      \xaf...\xae    selected      ", attr);
}

void DrawMasks(int p) {
  const uint8_t attr = WindowAttr();
  Screen& screen = TheScreen();
  for (int k = 1; k <= kMasks; ++k) {
    screen.WriteString(49, 6 + k, PadLeft(settings.excludeMasks[static_cast<size_t>(k - 1)], 12), attr);
    screen.WriteString(62, 6 + k, PadLeft(settings.includeMasks[static_cast<size_t>(k - 1)], 12), attr);
  }
  screen.WriteString(ColumnOf(p), RowOf(p), PadLeft(MaskAt(p), 12), SelectAttr());
  // The marks around a heading say its list is in force.
  screen.WriteString(64, 5, settings.includeOn ? "\xaf" : " ", attr);
  screen.WriteString(72, 5, settings.includeOn ? "\xae" : " ", attr);
  screen.WriteString(50, 5, settings.excludeOn ? "\xaf" : " ", attr);
  screen.WriteString(58, 5, settings.excludeOn ? "\xae" : " ", attr);
  screen.WriteString(60, 20, std::string(15, ' '), ScreenAttr());
  screen.WriteString(67, 20, "Mask Settings", ScreenAttr());
}

// A new mask typed on the menu rows; Esc, or a text that is empty or begins with a blank or a
// control character, keeps the old one.
void UpdateMask(int p) {
  ClearMenuRows();
  WriteHighlighted(3, 23, "input new mask spec -> ");
  TheScreen().GotoXY(25, 23);
  std::string text;
  EditLine(text, static_cast<int>(kMaskLength));
  if (LastEditKey == 27 || text.empty() || static_cast<uint8_t>(text[0]) < '!') return;
  MaskAt(p) = Cut(UpperCase(text), kMaskLength);
}

}  // namespace

void BuildMaskMenus() {
  BuildMenu(maskMenu, {2, 22, 79, 23, {3, 13, 2, 2}, kLeftRightArrows},
            {
                {22, 3, 8, keys::kEnter, "Accept",
                 "Accept current mask settings and return to previous menu. Same as <ENTER>."},
                {22, 11, 3, keys::kUp, "\x18", "Use Up arrow key to move bar cursor in window upward."},
                {22, 14, 3, keys::kDown, "\x19", "Use Down arrow key to move bar cursor in window downward."},
                {22, 17, 3, keys::kLeft, "\x1b", "Use Left arrow key to move bar cursor in window sideways."},
                {22, 20, 3, keys::kRight, "\x1a", "Use Right arrow key to move bar cursor in window sideways."},
                {22, 23, 9, kExcludeKey, "Exclude",
                 "Toggle Exclude list ON/OFF. \"EXCLUDES\" files matching these filemasks."},
                {22, 32, 9, kIncludeKey, "Include",
                 "Toggle Include list ON/OFF. \"INCLUDES\" files matching these filemasks"},
                {22, 41, 7, kClearKey, "Clear", "Clear item indicated by bar cursor in window."},
                {22, 48, 8, kUpdateKey, "Update", "Clear item and input new value."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu"},
            });
}

void MaskSettings() {
  DrawMaskBox();
  int p = kFirstExclude;
  KeyWord key = 0;
  do {
    DrawMasks(p);
    key = maskMenu.Run();
    switch (key) {
      case keys::kUp: p = PreviousPosition(p); break;
      case keys::kDown: p = NextPosition(p); break;
      case keys::kLeft:
        if (p <= kMasks) p += kMasks;
        break;
      case keys::kRight:
        if (p >= kFirstExclude) p -= kMasks;
        break;
      case keys::kHome: p = kFirstExclude; break;
      case keys::kEnd: p = kLastInclude; break;
      case kClearKey:
        MaskAt(p).clear();
        p = NextPosition(p);
        break;
      case kExcludeKey: settings.excludeOn = !settings.excludeOn; break;
      case kIncludeKey: settings.includeOn = !settings.includeOn; break;
      case LetterKey('U'):
        UpdateMask(p);
        p = NextPosition(p);
        break;
      default: break;
    }
  } while (key != keys::kEsc);
}
