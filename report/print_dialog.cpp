/*
 * Asks where the catalogue report should go, then runs it or changes the printer's set-up string.
 * PrintCatalog shows the current codes and the menu, and starts PrintReport for the printer or,
 * once ListFilePrompt has settled a name, for the list file. ReportToFile and settings.listFile
 * carry that choice to the report. The "*" choice ends the dialog after EnterSetupString, and
 * setupError keeps the outcome for the next time it opens.
 */
#include "report/print_dialog.h"

#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "platform/text/dos_path.h"
#include "report/catalog_report.h"
#include "report/printer_output.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

// Set when the last set-up string typed held a bad number. It outlives the dialog, so the next
// PrintCatalog can show the error and empty the string.
bool setupError = false;

namespace {

MenuBar printCatalogMenu;

constexpr KeyWord kPrinterKey = LetterKey('Y');
constexpr KeyWord kDiskKey = LetterKey('D');
constexpr KeyWord kAbortKey = LetterKey('N');
constexpr KeyWord kCodesKey = CharKey('*');
// The set-up array has 21 bytes: its length at index 0, then up to 20 codes from index 1.
constexpr size_t kSetupBytes = 20;
// A number of a set-up string is read from at most this many characters.
constexpr size_t kNumberChars = 10;
// The dialog box: its width and height from its corner.
constexpr int kBoxRight = 30;
constexpr int kBoxBottom = 5;
constexpr int kBoxInside = kBoxRight - 1;

// What the dialog puts in place of the menu's colours while it runs, and puts back.
class DialogColours {
 public:
  // Only records the colours; Apply changes them, and no destructor puts them back, so each path
  // out of the dialog has to reach Restore.
  DialogColours()
      : menuBackground_(settings.colors[kMenuBackground]), menuText_(settings.colors[kMenuText]), bar_(BarAttr) {}
  void Apply() {
    BarAttr = SelectAttr();
    settings.colors[kMenuBackground] = settings.colors[kWindowBackground];
    settings.colors[kMenuText] = settings.colors[kWindowText];
  }
  // Writes the values recorded at construction, so calling it twice does no harm; the "*" choice
  // does so.
  void Restore() {
    BarAttr = bar_;
    settings.colors[kMenuText] = menuText_;
    settings.colors[kMenuBackground] = menuBackground_;
  }

 private:
  int16_t menuBackground_;
  int16_t menuText_;
  uint8_t bar_;
};

// The kit's text colours: a new foreground (with its blink bit) or background for TextAttr.
void TextColour(int colour) { TextAttr = static_cast<uint8_t>((TextAttr & 0x70) | (colour & 0x8F)); }
// Keeps the foreground and the blink bit: background 1 turns 0x07 into 0x17, and TextColour(14 +
// 128) then makes 0x9E.
void TextBackground(int colour) { TextAttr = static_cast<uint8_t>((TextAttr & 0x8F) | ((colour & 0x07) << 4)); }

// A number of a set-up string: decimal, or hexadecimal after "$", with an optional sign; the
// whole text must be the number.
bool ReadNumber(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  // Rejects an empty text as well as a lone sign or "$". The value counts only when the result is
  // true.
  if (i >= text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    // Cannot overflow with the texts ReadSetupString passes: ten characters hold at most ten
    // decimal digits, or "$" and nine hexadecimal ones. "$1B" gives 1, then 1 * 16 + 11 = 27.
    value = value * (hex ? 16 : 10) + digit;
  }
  if (negative) value = -value;
  return true;
}

// The "*" choice: a new set-up string typed on the menu rows.
void EnterSetupString() {
  ClearMenuRows();
  WriteHighlighted(4, 22, "Enter Set-Up String to be sent to the printer below! ");
  WriteHighlighted(2, 23, "  -> ");
  TheScreen().GotoXY(7, 23);
  std::string text;
  EditLine(text, 40);
  // Esc leaves the set-up string as it was: the Esc character is not a set-up code typed.
  if (LastEditKey == edit_keys::kEsc) return;
  // The string is overwritten even when a number in it is bad. An empty answer is valid and sets
  // the length to 0, which clears the set-up string.
  setupError = !ReadSetupString(text, settings.printerSetup);
}

// The box the report runs in, with the list file's name when it goes to disk.
void ShowPrintingBox(int column, int row) {
  WriteAttr = 7;
  TextBackground(settings.colors[kWindowBackground]);
  // Adding 128 sets the blink bit, which TextColour lets through its mask.
  TextColour(settings.colors[kWindowText] + 128);
  HideCursor();
  ClearArea(column, row, column + kBoxRight, row + kBoxBottom, kScreenBackground);
  DrawFrame(40, 16, 70, 20, 7, FrameStyle::MenuFrame, " Print Menu ");
  Screen& screen = TheScreen();
  screen.WriteString(column + 1, row + 2, "         Printing ...      ", TextAttr);
  screen.WriteString(column + 1, row + 3, "        <ESC> to abort     ", TextAttr);
  if (ReportToFile) {
    // A long name is cut at the box's side.
    screen.WriteString(column + 1, row + 4, Cut("        " + settings.listFile + "       ", kBoxInside), TextAttr);
  }
}

}  // namespace

// The items stand at fixed places, columns 43 to 66 and rows 16 to 19, so the corner given to
// PrintCatalog must put the box around them; (40, 15) gives columns 40 to 70 and rows 15 to 20.
void BuildPrintDialogMenus() {
  BuildMenu(printCatalogMenu, {42, 16, 67, 19, {0, 0, 0, 0}, kUpDownArrows},
            {
                {16, 43, 24, kPrinterKey, "<Y>es - to printer     ",
                 "Looks OK go ahead and print. Don't forget to make sure printer is OK."},
                {17, 43, 24, kDiskKey, "<D>isk - to disk file  ",
                 "Send output to ASCII text file on disk. Maybe print later ..."},
                {18, 43, 24, kAbortKey, "<N>o - abort operation ", "Cancel Print Task!"},
                {19, 43, 24, kCodesKey, "<*> - change print codes", "Change printer set up code string."},
            });
}

void ResetPrintDialogRunState() { setupError = false; }

std::string DefaultListFileName(const std::string& catalogName) {
  // DOS takes "/" between the parts of a path as well (a host path given on the command line).
  const size_t slash = catalogName.find_last_of(kDosSeparators);
  // The directory goes first so that a dot in it cannot cut the name: "CATS.OLD/GAMES.CAT" gives
  // "GAMES.LST". The cut is then at the first dot, so "A.B.CAT" gives "A.LST".
  std::string name = slash == std::string::npos ? catalogName : catalogName.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".LST";
}

std::string ListFileName(const std::string& input, const std::string& defaultName) {
  if (input.empty() || static_cast<uint8_t>(input[0]) < '!') return defaultName;
  size_t i = 0;
  std::string name;
  for (; i < input.size(); ++i) {
    const uint8_t ch = static_cast<uint8_t>(input[i]);
    if (ch < 33 || ch > 122 || ch == '.') break;
    name += static_cast<char>(ch);
  }
  if (i < input.size() && input[i] == '.') {
    // A typed extension is kept, even an empty one: "games.txt" gives "GAMES.TXT" and "games."
    // gives "GAMES.", while "games" gets ".LST".
    name += input.substr(i);
  } else {
    if (i < input.size()) name += input[i];
    name += ".LST";
  }
  return UpperCase(name);
}

// Turns typed text into codes: "~" takes the next character literally, "#" starts a number that
// runs to a blank or "+", and other blanks and "+" only separate. "#27 E~#" gives length 3 and the
// codes 27, 69 and 35.
bool ReadSetupString(const std::string& text, std::array<uint8_t, 21>& setup) {
  bool valid = true;
  // Positions past the new length keep what they held, as the definitions file stores them.
  setup[0] = 0;
  auto store = [&](char byte) { setup[++setup[0]] = static_cast<uint8_t>(byte); };
  size_t i = 0;
  // Each pass stores at most one code, so this test keeps store within index 20. Text after the
  // twentieth code is ignored and does not make the string invalid.
  while (i < text.size() && setup[0] < kSetupBytes) {
    const char c = text[i];
    if (c == '~') {
      if (i + 1 < text.size()) store(text[i + 1]);
      i += 2;
    } else if (c == '#') {
      std::string number;
      for (++i; i < text.size() && text[i] != ' ' && text[i] != '+'; ++i) {
        if (number.size() < kNumberChars) number += text[i];
      }
      int64_t value = 0;
      // A bad number stores nothing, but reading goes on with the rest. In "#27E" the number is
      // "27E", which fails; a separator is needed before the E.
      if (ReadNumber(number, value) && value >= 0 && value <= 255) store(static_cast<char>(value));
      else valid = false;
    } else if (c == ' ' || c == '+') {
      ++i;
    } else {
      store(c);
      ++i;
    }
  }
  return valid;
}

std::string SetupCodesText(const std::array<uint8_t, 21>& setup) {
  std::string codes;
  // The second test guards against a length byte above 20. Each code takes four characters, so 20
  // codes fill 80.
  for (int i = 1; i <= setup[0] && i < static_cast<int>(setup.size()); ++i) {
    codes += PadLeft(std::to_string(setup[static_cast<size_t>(i)]), 3) + " ";
  }
  return codes;
}

void ListFilePrompt(int column, int row) {
  const std::string defaultName = DefaultListFileName(catalog.fileName);
  settings.listFile.clear();
  std::string input;
  const uint8_t attr = WindowAttr();
  WriteAttr = attr;
  Screen& screen = TheScreen();
  screen.WriteString(column + 1, row, std::string(kBoxInside, ' '), attr);
  screen.WriteString(column + 1, row + 1, std::string(kBoxInside, ' '), attr);
  screen.WriteString(column + 4, row + 1, Cut("  <ENTER> = " + defaultName, kBoxInside - 3), attr);
  screen.WriteString(column + 1, row, "    file -> ", attr);
  screen.GotoXY(column + 16, row);
  EditLine(input, kNameCapacity);
  if (LastEditKey == edit_keys::kEsc) {
    // Clearing the flag is how PrintCatalog learns of the Esc: it prints only if ReportToFile is
    // still true.
    ReportToFile = false;
    settings.listFile = defaultName;
    return;
  }
  settings.listFile = ListFileName(input, defaultName);
}

void PrintCatalog(const NodeList& list, int column, int row) {
  ReportToFile = false;
  ClearMenuRows();
  WriteHighlighted(3, 23, "Printer Set Up String      (enter \"*\" to change ... ) ");
  WriteHighlighted(65, 23, "<ESC> to abort");
  std::string codes;
  if (setupError) {
    settings.printerSetup[0] = 0;
    WriteHighlighted(3, 23, "<ERROR>");
  } else {
    codes = SetupCodesText(settings.printerSetup);
    if (codes.empty()) WriteHighlighted(3, 22, "<NONE>");
  }
  Screen& screen = TheScreen();
  screen.Fill(1, 20, kScreenCols, 20, ' ', TextAttr);
  screen.WriteString(1, 22, codes, static_cast<uint8_t>(WriteAttr));
  DrawBox(column, row, column + kBoxRight, row + kBoxBottom, WindowAttr(), FrameStyle::Single, " Print Catalog ");

  DialogColours colours;
  colours.Apply();
  uint8_t choice = 0;
  do {
    // Only the low byte, the character, is compared; 27 is Esc.
    choice = static_cast<uint8_t>(printCatalogMenu.Run() & 0xFF);
  } while (choice != 'Y' && choice != 'D' && choice != 'N' && choice != '*' && choice != 27);
  screen.GotoXY(column + 10, row + 8);
  TextColour(settings.colors[kWindowText]);

  bool print = false;
  switch (choice) {
    case 'D':
      ReportToFile = true;
      ListFilePrompt(column, row + 1);
      print = ReportToFile;
      break;
    case 'Y':
      print = true;
      break;
    case '*':
      // The menu's own colours must be back before the prompt is drawn on the menu rows.
      colours.Restore();
      EnterSetupString();
      break;
    default:
      break;
  }
  if (print) {
    ShowPrintingBox(column, row);
    PrintReport(list);
  }
  ClearArea(column, row, column + kBoxRight, row + kBoxBottom, kScreenBackground);
  colours.Restore();
}
