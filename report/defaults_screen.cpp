/*
 * Shows the default names, switches and utility paths on one screen and changes them from a menu.
 * DefaultsScreen loops over painting, reading a key and looking that key up in two tables, which
 * tie it to a member of Settings: a switch is inverted on the spot, a text goes through EnterNew.
 * The next paint then shows the new value straight from settings. WriteAttr carries the text
 * colour from one step to the next, so the order of painting and prompting decides how the screen
 * looks.
 */
#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "platform/text/text.h"
#include "report/defaults_screen.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar defaultsMenu;

constexpr uint8_t kWhite = 15;

// A text setting the menu replaces with EnterNew.
struct TextItem {
  KeyWord key;
  // A pointer to member, applied to the global settings when the key is pressed, so one loop
  // serves every text setting.
  std::string Settings::*field;
  const char* description;
  size_t capacity;
};

// Each key here must also have an item in BuildDefaultsMenus and must not occur in kSwitchItems,
// because DefaultsScreen searches both tables for the same key.
const TextItem kTextItems[] = {
    {LetterKey('F'), &Settings::catalogFile, "default CATALOG file name", kTextCapacity},
    {LetterKey('D'), &Settings::defFile, "default DEF file name", kTextCapacity},
    {LetterKey('N'), &Settings::autoDiskName, "disk name for AUTOMATIC numbering of VOLUME LABELS", 5},
    {CharKey('1'), &Settings::viewerPath, "file VIEWING utility w/path", kUtilityPathCapacity},
    {CharKey('2'), &Settings::arcPath, "ARC extraction utility w/path", kUtilityPathCapacity},
    {CharKey('3'), &Settings::zooPath, "ZOO extraction utility w/path", kUtilityPathCapacity},
    {CharKey('4'), &Settings::zipPath, "ZIP extraction utility w/path", kUtilityPathCapacity},
    {CharKey('5'), &Settings::lzhPath, "LZH extraction utility w/path", kUtilityPathCapacity},
    {CharKey('6'), &Settings::pakPath, "PAK extraction utility w/path", kUtilityPathCapacity},
    {CharKey('7'), &Settings::arjPath, "ARJ extraction utility w/path", kUtilityPathCapacity},
    {CharKey('8'), &Settings::scratchPath, "SCRATCHPAD path", kUtilityPathCapacity},
    {CharKey('9'), &Settings::targetDrive, "default TARGET drive", 1},
};

// A switch the menu inverts.
struct SwitchItem {
  KeyWord key;
  bool Settings::*flag;
};

const SwitchItem kSwitchItems[] = {
    {LetterKey('I'), &Settings::allowDuplicates}, {LetterKey('S'), &Settings::autoSort},
    {LetterKey('A'), &Settings::archiveRead},     {LetterKey('T'), &Settings::titleScreen},
    {LetterKey('Y'), &Settings::printSummary},    {LetterKey('M'), &Settings::showFileTime},
};

// Any value other than the two named methods reads as OFF.
const char* MethodName(uint8_t method) {
  switch (method) {
    case kNumberingManual: return "MAN";
    case kNumberingAuto: return "AUT";
    default: return "OFF";
  }
}

std::string CurrentCategoryName() {
  // Categories are numbered from 1 to 24 while the array starts at 0, so category 3 is read from
  // index 2. A number outside the range falls back to the first category instead of indexing past
  // the array.
  const int index = settings.currentCategory >= 1 && settings.currentCategory <= 24 ? settings.currentCategory : 1;
  return settings.categories[static_cast<size_t>(index - 1)];
}

// The trailing blanks let a short word cover a longer one painted before it: "ON   " wipes all of
// "OFF", and "NO " wipes the S of "YES".
const char* OnOff(bool on) { return on ? "ON   " : "OFF   "; }
const char* YesNoText(bool on) { return on ? "YES " : "NO "; }

// The screen in the current WriteAttr; the title row in the screen colours, which the next
// paint after a switch then takes for its texts too.
void PaintDefaults() {
  // Taken before WriteAttr is changed at the end, so the whole screen is painted in the colour the
  // previous step left.
  const uint8_t attr = static_cast<uint8_t>(WriteAttr);
  const Settings& s = settings;
  auto put = [&](int row, int col, const std::string& text) { TheScreen().WriteString(col, row, text, attr); };
  put(2, 1, "catalog Filename: " + s.catalogFile);
  put(3, 1, " active Def-file: " + s.defFile + std::string(18, ' '));
  put(4, 1, "  auto-disk Name: " + s.autoDiskName);
  put(5, 1, std::string("    Title screen: ") + OnOff(s.titleScreen));
  // Category and Method are for display on this screen; neither key table has an entry that
  // changes them.
  put(5, 38, "  Category          : " + PadRight(CurrentCategoryName(), 10));
  put(6, 1, std::string("       auto-Sort: ") + OnOff(s.autoSort));
  put(6, 38, "  Method            : " + PadRight(MethodName(s.numberingMethod), 3));
  put(7, 38, std::string("  Allow Duplicates  : ") + YesNoText(s.allowDuplicates));
  put(8, 38, std::string("  Display FILE Time : ") + YesNoText(s.showFileTime));
  put(7, 1, std::string("    Archive-Read: ") + OnOff(s.archiveRead));
  put(8, 1, std::string("         Summary: ") + (s.printSummary ? "ON  " : "OFF"));
  put(10, 2, " Locations and names of extractors and viewing utility :");
  // The blanks after a value wipe what a longer one left behind: with 19 of them, a path up to 19
  // characters shorter than the last still covers it.
  put(11, 4, "   1. Viewing Util  - " + s.viewerPath + std::string(19, ' '));
  put(12, 4, "   2. ARC Utility   - " + s.arcPath + std::string(20, ' '));
  put(13, 4, "   3. ZOO Utility   - " + s.zooPath + std::string(20, ' '));
  put(14, 4, "   4. ZIP Utility   - " + s.zipPath + std::string(20, ' '));
  put(15, 4, "   5. LZH Utility   - " + s.lzhPath + std::string(20, ' '));
  put(16, 4, "   6. PAK Utility   - " + s.pakPath + std::string(20, ' '));
  put(17, 4, "   7. ARJ Utility   - " + s.arjPath + std::string(20, ' '));
  put(18, 4, "   8. Scratch Path  - " + s.scratchPath + std::string(16, ' '));
  put(19, 4, "   9. Target Drive  - " + s.targetDrive + std::string(18, ' '));
  WriteAttr = ScreenAttr();
  TheScreen().WriteString(60, 20, std::string(18, ' '), ScreenAttr());
  TheScreen().WriteString(60, 20, "Defaults/Utilities", ScreenAttr());
}

}  // namespace

// The keys must agree with those in kTextItems and kSwitchItems. Esc is in neither table, which
// leaves it to end the loop.
void BuildDefaultsMenus() {
  BuildMenu(defaultsMenu, {1, 22, 80, 23, {0, 0, 0, 0}, kLeftRightArrows},
            {
                {22, 2, 6, LetterKey('F'), "File", "Place the name you wish to use as a default for the catalog name."},
                {22, 8, 10, LetterKey('D'), "Def-file",
                 "Set the name of the file in which the present default settings are stored."},
                {22, 18, 11, LetterKey('N'), "auto-Name", "Name you wish to use on automatically numbered volume labels."},
                {22, 29, 3, CharKey('1'), "1", "Full pathname of utility you will use to view files (LIST,TYPE, etc.)"},
                {22, 32, 3, CharKey('2'), "2", "Full pathname of utility you will use for extracting ARC files."},
                {22, 35, 3, CharKey('3'), "3", "Full pathname of utility you will use for extracting ZOO files."},
                {22, 38, 3, CharKey('4'), "4", "Full pathname of utility you will use for extracting ZIP files."},
                {22, 41, 3, CharKey('5'), "5", "Full pathname of utility you will use for extracting LZH files."},
                {22, 44, 3, CharKey('6'), "6", "Full pathname of utility you will use for extracting PAK files."},
                {22, 47, 3, CharKey('7'), "7", "Full pathname of utility you will use for extracting ARJ files."},
                {22, 50, 3, CharKey('8'), "8",
                 "Drive/directory to use as a scratch pad when extracting/viewing archived files."},
                {22, 53, 3, CharKey('9'), "9",
                 "Default TARGET drive ... drive on which Dorvane looks for the archive."},
                {22, 56, 14, LetterKey('I'), "Ignore-Dupes", "Set Whether Duplicate Numbers are Allowed"},
                {23, 2, 11, LetterKey('S'), "auto-Sort", "Set to ON for automatic sorting of files before viewing."},
                {23, 13, 14, LetterKey('A'), "Archive-read", "Set to ON to enable the reading of archived file directories."},
                {23, 27, 14, LetterKey('T'), "Title-screen",
                 "Set the opening title screen to appear (ON) or skipped upon running (OFF). "},
                {23, 41, 9, LetterKey('Y'), "summarY", "Print file summary at end of hardcopy report."},
                {23, 50, 6, LetterKey('M'), "tiMe", "Set Whether File Times are displayed in Info Window"},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu."},
            });
}

// Edits value in place and decides afterwards whether to keep the result, so the caller's setting
// is empty while the user types.
void EnterNew(std::string& value, const std::string& description, size_t capacity) {
  ClearMenuRows();
  WriteHighlighted(64, 23, "<ESC> to abort");
  WriteHighlighted(3, 22, "Enter new " + description + ":" + " ");
  WriteAttr = MenuTextAttr();
  const std::string old = value;
  value.clear();
  // The prompt starts at column 3 and adds 12 characters to the description, so input begins at
  // its length plus 15. For "default TARGET drive", 20 characters long, the prompt fills columns 3
  // to 34 and the cursor goes to 35.
  TheScreen().GotoXY(static_cast<int>(description.size()) + 15, 22);
  EditLine(value, 40);
  // Esc is recognised both as the key that ended the editing and as a lone Esc character in the
  // text.
  if (LastEditKey == edit_keys::kEsc || value == "\x1b" || value.empty()) {
    value = old;
  } else {
    // The editor is given 40 whatever the capacity, so the cut is what enforces the limit: "d:"
    // for the target drive, with capacity 1, becomes "D".
    value = Cut(UpperCase(value), capacity);
  }
  // The next PaintDefaults takes this colour, so the screen is painted in white after a prompt.
  WriteAttr = kWhite;
}

void DefaultsScreen() {
  ClearScreen(TextAttr);
  // Each opening of the screen starts from the current drive, which replaces a target drive
  // entered earlier.
  settings.targetDrive = currentDrive;
  WriteAttr = kWhite;
  TheScreen().WriteString(1, 2, std::string(35, ' '), kWhite);
  KeyWord key = 0;
  do {
    PaintDefaults();
    key = defaultsMenu.Run();
    // The menu can return a key that matches nothing here, such as Esc; both loops then pass
    // without effect. A flag changed here is seen by the paint at the top of the next pass.
    for (const SwitchItem& item : kSwitchItems) {
      if (item.key == key) settings.*item.flag = !(settings.*item.flag);
    }
    for (const TextItem& item : kTextItems) {
      if (item.key == key) EnterNew(settings.*item.field, item.description, item.capacity);
    }
  } while (key != keys::kEsc);
}
