/*
 * Runs the dialog that reads disks or typed paths into the catalog one after another.
 * ReadDisksDialog redraws the screen, takes one key, changes a setting or starts AddVolume, and
 * loops until Esc. AddVolume scans into a detached node, lets the user label it and settle
 * conflicts, and only then links it to the catalog or frees it. The choices live in the shared
 * settings, so they take effect at once and stay after the dialog closes. The menus must be built
 * by BuildScanMenus before any of them is run.
 */
#include "scan/read_disks_dialog.h"

#include <cctype>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "scan/scan_progress.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "scan/volume_settling.h"
#include "ui/category_window.h"
#include "ui/drive_chooser.h"
#include "ui/failure_boxes.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

// Outlives the dialog, so opening it again still shows the last volume; ResetReadDisksRunState
// puts the starting text back.
std::string lastVolumeRead = "<None>";
// AddVolume clears this when it starts and fills it when it ends, and DrawPass shows it in row 14.
// A read that fails returns before the filling, so the row then stays blank.
std::string lastReadUnlisted;

void ResetReadDisksRunState() {
  lastVolumeRead = "<None>";
  lastReadUnlisted.clear();
}

namespace {

// These three hold no items until BuildScanMenus runs. AddVolume does not build them itself, yet
// its conflict prompts run conflictMenu, so a caller other than ReadDisksDialog must build them
// first.
MenuBar readDisksMenu;
MenuBar methodMenu;
MenuBar conflictMenu;

// The items' keys that are letters, and the two keys that read a typed path.
constexpr KeyWord kCategoriesKey = LetterKey('C');
constexpr KeyWord kMethodKey = LetterKey('M');
constexpr KeyWord kExcludeKey = LetterKey('E');
constexpr KeyWord kIncludeKey = LetterKey('I');
constexpr KeyWord kArchiveKey = LetterKey('R');
constexpr KeyWord kNumberingKey = LetterKey('N');
constexpr KeyWord kPathKey = CharKey('*');
constexpr KeyWord kRelabelKey = CharKey('#');

constexpr int kFrameLeft = 10;
constexpr int kFrameRight = 68;
// The columns strictly between the borders: 68 - 10 - 1 = 57, that is columns 11 to 67.
constexpr int kFrameInside = kFrameRight - kFrameLeft - 1;
// From the prompt's column to the last one cleared inside the frame.
constexpr size_t kImageLineWidth = 50;

void Write(int col, int row, const std::string& text, uint8_t attr) {
  TheScreen().WriteString(col, row, text, attr);
}

// Blanks the inside of one row of the dialog's frame.
void ClearFrameRow(int row) { Write(kFrameLeft + 1, row, std::string(kFrameInside, ' '), WindowAttr()); }

// Draws what stays for the whole dialog, once; DrawPass fills in the changing values. The hint in
// row 11 belongs here, so once it is blanked it does not come back on later passes.
void DrawDialogFrame() {
  const uint8_t attr = WindowAttr();
  const std::string title = "Read disks into catalog";
  DrawBox(kFrameLeft, 4, kFrameRight, 20, attr, FrameStyle::Double);
  // Centres the title: it is 23 characters long, so (57 - 23) / 2 = 17 blanks go before it and it
  // starts in column 28.
  Write(kFrameLeft + 1 + (kFrameInside - static_cast<int>(title.size())) / 2, 5, title, attr);
  Write(kFrameLeft + 1, 7, "  Catalog file  :", attr);
  Write(kFrameLeft + 1, 8, "  Last Vol. Read:", attr);
  Write(kFrameLeft + 1, 9, "  Source drive  :", attr);
  DrawFrameDivider(kFrameLeft, kFrameRight, 10, attr, FrameStyle::Double);
  Write(kFrameLeft + 1, 11, "   To Assign A Number To The Disk Just Begin Typing It.  ", attr);
  Write(19, 3, "Category: ", ScreenAttr());
  Write(41, 3, "Next Disk #: ", ScreenAttr());
}

const char* MethodName(uint8_t method) {
  switch (method) {
    case kNumberingManual: return "MAN";
    case kNumberingAuto: return "AUT";
    default: return "OFF";
  }
}

std::string CategoryName() {
  // Categories are numbered 1 to 24 while the array starts at 0. A setting outside that range
  // falls back to category 1 rather than reading past the array.
  const int index = settings.currentCategory >= 1 && settings.currentCategory <= 24 ? settings.currentCategory : 1;
  return settings.categories[index - 1];
}

// The number typed in a field: blanks before it, a sign, decimal digits up to 2147483647; 0 for
// any other text (a stray character, a number too large).
int32_t DecimalOrZero(const std::string& text) {
  // Examples: "  42" gives 42, "-7" gives -7, and "12a", "42 " or a lone "-" give 0. Blanks are
  // accepted only in front.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    value = value * 10 + (text[i] - '0');
    // Tested after every digit, so value never exceeds 21474836479 and cannot overflow its 64 bits
    // however long the text is. The limit holds before the sign is applied, so the lowest result
    // is -2147483647.
    if (value > 2147483647LL) return 0;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

void ShowNextNumber() {
  Write(54, 3, PadRight(std::to_string(settings.nextDiskNumber), 6), ScreenBrightAttr());
}

void ShowSwitches(const std::string& source) {
  const uint8_t bright = WindowBrightAttr();
  Write(29, 9, source, bright);
  Write(39, 15, MethodName(settings.numberingMethod), bright);
  Write(38, 16, settings.allowDuplicates ? " Ignore Duplicates   " : " Notify of Duplicates  ", bright);
  // Both texts are nine characters wide, so either one fully covers the other when the switch is
  // toggled.
  Write(38, 17, settings.excludeOn ? " Active  " : " Inactive", bright);
  Write(38, 18, settings.includeOn ? " Active  " : " Inactive", bright);
  Write(38, 19, settings.archiveRead ? " Active  " : " Inactive", bright);
}

void ShowMenuName(const std::string& name, int blanks) {
  Write(70, 20, std::string(blanks, ' '), ScreenAttr());
  Write(70, 20, name, ScreenAttr());
}

// Which image a drive of images holds ("DISK0042.IMG, 42 of 1000"); empty for other drives.
std::string ImageInDriveLine(const std::string& source) {
  ChangerSlot slot;
  if (source.size() != 1 || !DriveChangerSlot(source[0], slot)) return std::string();
  const std::string count = std::to_string(slot.count);
  // Number 0 means that no image is left to insert, so the count stands for both figures: "1000 of
  // 1000 read".
  if (slot.number == 0) return "No image in the drive, " + count + " of " + count + " read";
  const std::string place = ", " + std::to_string(slot.number) + " of " + count;
  // Only the image name is shortened, never the position. ", 42 of 1000" takes 12 of the 50
  // columns, which leaves 38 for the name.
  return Cut(slot.image, kImageLineWidth - place.size()) + place;
}

// Redraws rows 12 to 19 completely on each pass, because AddVolume and the conflict prompts use
// the same rows for their own text.
void DrawPass(const std::string& source) {
  const uint8_t attr = WindowAttr();
  ClearMenuRows();
  ClearArea(13, 12, 66, 19, kWindowBackground);
  // The row above the prompt is free: which image is in the drive.
  Write(17, 12, ImageInDriveLine(source), attr);
  Write(17, 13, "Press <ENTER> To Begin Reading Source Diskette", attr);
  // The row between the prompt and the switches is free: what the last read left out.
  Write(13, 14, lastReadUnlisted, attr);
  Write(20, 15, "           Method:         ", attr);
  Write(20, 16, "     Disk Numbers:         ", attr);
  Write(20, 17, "     Exclude mask:         ", attr);
  Write(20, 18, "     Include mask:         ", attr);
  Write(20, 19, "     Archive read:         ", attr);
  Write(29, 3, PadRight(CategoryName(), 10), ScreenBrightAttr());
  ShowNextNumber();
  MemoryFreeDisplay();
  // The file name stays inside the frame, however long it is.
  Write(29, 7, Cut(catalog.fileName, 39), attr);
  // Padded so that a short name wipes out the end of a longer one shown before it.
  Write(29, 8, PadRight(lastVolumeRead, 12), attr);
  ShowSwitches(source);
  ShowMenuName("Update Menu", 14);
}

// Edits a disk number in row 22 after "Disk number -> "; false after Esc.
bool EditDiskNumber(int32_t& number) {
  Write(15, 22, "Disk number -> ", ScreenAttr());
  WriteAttr = ScreenAttr();
  // The prompt is 15 characters long and starts in column 15, so typing begins in column 30.
  TheScreen().GotoXY(30, 22);
  std::string text;
  EditLine(text, 6);
  // The prompt row is wiped before the Esc test, so both ways out leave it blank.
  Write(1, 22, std::string(65, ' '), ScreenAttr());
  if (LastEditKey == edit_keys::kEsc) return false;
  // Text that is not a number is still accepted, as 0; only Esc leaves the caller's number
  // untouched.
  number = DecimalOrZero(text);
  return true;
}

void NumberEntry(KeyWord digit) {
  // The digit that opened the field goes back to the keyboard, so that the line editor reads it as
  // the first character typed.
  TheKeyboard().StuffKey(digit);
  int32_t number = 0;
  if (EditDiskNumber(number)) {
    settings.nextDiskNumber = number;
    Write(41, 3, "Next Disk #: " + PadRight(std::to_string(number), 6), ScreenAttr());
  }
}

// Steps through the numbering methods with the arrow keys. Each step is written straight into the
// settings, so Esc ends the loop but does not bring the earlier method back.
void MethodLoop() {
  uint16_t key = 0;
  do {
    ShowMenuName("Method Menu", 10);
    key = methodMenu.Run();
    if (key == keys::kUp || key == keys::kDown) {
      uint8_t& method = settings.numberingMethod;
      // Up from the automatic method wraps round to off, and Down from off wraps round to
      // automatic.
      if (key == keys::kUp) method = method >= kNumberingAuto ? kNumberingOff : method + 1;
      else method = method <= kNumberingOff ? kNumberingAuto : method - 1;
      // Landing on the automatic method keeps the next disk number, but passing through either of
      // the others overwrites a number typed earlier. The new value appears on screen only at the
      // next DrawPass.
      if (method != kNumberingAuto) settings.nextDiskNumber = method - 1;
    }
    Write(39, 15, MethodName(settings.numberingMethod), WindowBrightAttr());
  } while (key != keys::kEsc && key != keys::kEnter && key != LetterKey('A'));
}

// "#": shows the present label of the source drive and lets the user write a new one.
void RelabelDrive(const std::string& source) {
  // Only a drive letter can be relabelled; "*" and an empty source are ignored.
  if (source.size() != 1 || source[0] < 'A' || source[0] > 'Z') return;
  const char remembered = CurrentDriveLetter();
  ChangeDirectory(source + ":\\");
  if (IoErrorBox()) return;
  CatalogNode scratch;
  // AddVolume may have left this set after a typed path, and the volume filled in here is a drive.
  pathVolume = false;
  FillVolumeNode(&scratch);
  LabelDialog(&scratch);
  scratch.ClearComment();
  Write(29, 9, " ", WindowAttr());
  // Goes back to the drive that was current before the source drive was entered to read its label.
  SelectDrive(remembered);
}

// Keeps running the menu until one of its four answers comes back, so callers need not handle
// other keys.
uint8_t RunConflictMenu() {
  for (;;) {
    const uint8_t ch = conflictMenu.Run() & 0xFF;
    if (ch == 'U' || ch == 'L' || ch == 'N' || ch == keys::kEscChar) return ch;
  }
}

// The conflict prompts: what the user answers decides, as the rule asks it.
ConflictPolicy DialogPolicy(const std::string& source) {
  // The callbacks are called after this function has returned, so they capture the colour, the
  // source and the prompt helper by value. Capturing them by reference would leave them pointing
  // at locals that are gone.
  const uint8_t attr = WindowAttr();
  // A long catalogue file name must not run over the frame's right border.
  auto line = [attr](int row, const std::string& text) { Write(13, row, Cut(text, 55), attr); };
  auto prompt = [=](const std::string& head, const std::string& update) {
    WriteAttr = attr;
    ClearArea(13, 12, 66, 19, kWindowBackground);
    ClearMenuRows();
    line(12, head);
    line(14, update);
    line(15, "L: (re)Label diskette in drive " + source);
    line(16, "N: reNumber catalog entry " + std::to_string(settings.nextDiskNumber) + ".");
    switch (RunConflictMenu()) {
      case 'U': return ConflictAnswer::kUpdate;
      case 'L': return ConflictAnswer::kLabel;
      case 'N': return ConflictAnswer::kNumber;
      // Esc is the one remaining answer that RunConflictMenu lets through.
      default: return ConflictAnswer::kAbandon;
    }
  };
  ConflictPolicy policy;
  policy.sameName = [=](const CatalogNode& volume, const CatalogNode& other) {
    return prompt("Volume " + other.Name() + " already exists.           ",
                  "U: Update " + volume.Name() + " in " + catalog.fileName);
  };
  policy.sameNumber = [=](const CatalogNode& volume, const CatalogNode& other) {
    const std::string number = std::to_string(other.diskNumber);
    return prompt("Disk # " + number + " already exists.           ",
                  "U: Update Disk # " + number + ", " + volume.Name() + " anyway.");
  };
  policy.relabel = [](CatalogNode& volume) { LabelDialog(&volume); };
  policy.renumber = [](int32_t& number) {
    ClearMenuRows();
    // Returning false after Esc tells the caller that no new number was chosen; the number is then
    // unchanged.
    if (!EditDiskNumber(number)) return false;
    Write(46, 3, "Disk #: " + PadRight(std::to_string(number), 6), ScreenAttr());
    Write(31, 16, "Renumbering Volume...", WindowBlinkAttr());
    return true;
  };
  policy.update = [](CatalogNode& volume, CatalogNode&) { UpdateVolume(&volume); };
  return policy;
}

}  // namespace

// Each item gives its row, column, width, key, text and help line. The width is the text plus two,
// and items stand side by side: "Accept" at column 3 is 8 wide, so the next begins at 11. A
// renamed item therefore moves all those after it in the row.
void BuildScanMenus() {
  BuildMenu(readDisksMenu, {},
            {
                {22, 3, 8, keys::kEnter, "Accept", "Accept the volume letter shown above read the file there."},
                {22, 11, 3, keys::kUp, "\x18", "Increment drive selection."},
                {22, 14, 3, keys::kDown, "\x19", "Decrement drive selection."},
                {22, 17, 3, kPathKey, "*", "Enter a pathname as a volume. Useful on networks ?"},
                {22, 20, 3, kRelabelKey, "#",
                 "Change volume label. Must select a drive first. Present label will be shown."},
                {23, 3, 12, kCategoriesKey, "Categories",
                 "Select and set to one of the predefined with arrow keys. <ESC> when finished."},
                {23, 15, 8, kMethodKey, "Method",
                 "Select and use arrows to set a method for disk numbering. <ESC> when finished."},
                {23, 23, 9, kExcludeKey, "Exclude", "Toggle the Excludemask function."},
                {23, 32, 9, kIncludeKey, "Include", "Toggle the Includemask function."},
                {23, 41, 9, kArchiveKey, "aRchive", "Toggle the archive reading function."},
                {23, 50, 11, kNumberingKey, "Numbering",
                 "Togggle allow duplicate disk numbers ON/OFF. (only a check, you may overide)"},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure. "},
            });

  const std::string methodHelp =
      "OFF-disables, AUT-automatic incrementing of number, MAN-you enter each number";
  BuildMenu(methodMenu, {},
            {
                {22, 2, 8, keys::kEnter, "Accept", "Accept the volume letter shown above read the file there."},
                {22, 10, 3, keys::kUp, "\x18", methodHelp},
                {22, 13, 3, keys::kDown, "\x19", methodHelp},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Configuration Menu."},
            });

  // The letters are given as typed: Run hands them back in capitals.
  BuildMenu(conflictMenu, {},
            {
                {22, 9, 8, LetterKey('u'), "Update",
                 "Update current catalog. Commments will be kept. Old volume replaced."},
                {22, 17, 7, LetterKey('l'), "Label", "Change label and add this disk to the catalog."},
                {22, 24, 8, LetterKey('N'), "Number", "Change reference number in catalog for this entry. "},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure. "},
            });
}

// Reads one drive, or a path asked for when the source is "*", and returns the volume's name, or
// kNoLabelText when the read failed or the volume has no label. A returned name does not prove
// that the volume was added: an abandoned one returns its name too.
std::string AddVolume(const std::string& sourceIn) {
  std::string source = sourceIn;
  const uint8_t attr = WindowAttr();
  pathVolume = false;
  lastReadUnlisted.clear();
  ClearArea(12, 12, 67, 19, kWindowBackground);
  if (source == "*") {
    pathVolume = true;
    Write(18, 13, "Enter COMPLETE PATH to be assigned as VOLUME", attr);
    Write(13, 15, " -> ", attr);
    WriteAttr = attr;
    TheScreen().GotoXY(17, 15);
    std::string text;
    EditLine(text, kNameCapacity);
    // Text that starts with a letter or has a colon second is put in capitals, so "c:\data"
    // becomes "C:\DATA". A path such as "\\server\share" keeps its case.
    if ((text.size() > 1 && text[1] == ':') ||
        (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])))) {
      text = UpperCase(text);
    }
    source = text;
  }
  ClearArea(13, 12, 66, 19, kWindowBackground);
  Write(26, 13, "Reading Volume in drive " + source.substr(0, 1) + ":", attr);
  ShowScanLabels();

  // The node belongs to this function until LinkVolume takes it; every other way out must free it
  // with all that was read below it.
  CatalogNode* node = AllocateNode();
  if (!ReadVolume(node, source)) {
    FreeSubtree(node);
    ClearMenuRows();
    return kNoLabelText;
  }
  MemoryFreeDisplay();
  bool ok = true;
  // A volume must have a name before conflicts are looked for, since one of the checks compares
  // names. Refusing the label skips those checks and the volume is dropped.
  if (node->Name() == kUnlabelledVolume) ok = LabelDialog(node);

  if (ok) {
    ok = SettleConflicts(node, DialogPolicy(source));
    // The dialog adds one after every read it starts: an abandoned volume leaves its number.
    if (!ok && settings.numberingMethod == kNumberingAuto) settings.nextDiskNumber -= 1;
  }

  // Copied now because the node may be freed just below, while the name is still needed for the
  // notice and the result.
  const std::string name = node->Name();
  if (ok && name != kUnlabelledVolume && !catalog.memoryLow) {
    LinkVolume(node);
  } else {
    FreeSubtree(node);
  }
  // Told whether the volume entered the catalogue or not: the disk holds more than was read.
  lastReadUnlisted = UnlistedNotice(name, 54);
  ClearMenuRows();
  return name == kUnlabelledVolume ? kNoLabelText : name;
}

void ReadDisksDialog() {
  BuildScanMenus();
  MemoryFreeDisplay();
  // Relabelling changes the current directory, so the one in use at the start is kept and restored
  // on leaving.
  const std::string savedDirectory = CurrentDirectory();
  DriveChooser source(currentDrive);
  settings.targetDrive = currentDrive = source.Shown();
  DrawDialogFrame();

  for (;;) {
    DrawPass(source.Shown());
    uint16_t key = readDisksMenu.Run();
    ClearFrameRow(11);  // the hint goes with the first key
    HideCursor();
    if (key == kPathKey || key == keys::kKeypadStar) {
      source.Show("*");
      Write(29, 9, source.Shown(), WindowBrightAttr());
      // The star is turned into Enter so that it runs on into the reading branch below, where
      // AddVolume receives "*" and asks for the path.
      key = keys::kEnter;
    }
    switch (key) {
      case kCategoriesKey: {
        // Only the next volumes' category is wanted here: what the window returns is not.
        std::string picked;
        PickCategory(picked);
        break;
      }
      case kMethodKey: MethodLoop(); break;
      case kExcludeKey: settings.excludeOn = !settings.excludeOn; break;
      case kIncludeKey: settings.includeOn = !settings.includeOn; break;
      case kArchiveKey: settings.archiveRead = !settings.archiveRead; break;
      case kNumberingKey: settings.allowDuplicates = !settings.allowDuplicates; break;
      case keys::kUp:
      case keys::kDown:
        source.Step(key);
        settings.targetDrive = currentDrive = source.Shown();
        break;
      default:
        // A digit typed on the top row starts the disk number field.
        if (const char ch = static_cast<char>(key & 0xFF); ch >= '0' && ch <= '9' && key == CharKey(ch)) {
          NumberEntry(key);
        }
        break;
    }
    // The low byte is the character of the key. "#" and Enter have no case in the switch above;
    // they pass through its default untouched and are handled here.
    const uint8_t ch = key & 0xFF;
    if (ch == '#') {
      RelabelDrive(source.Shown());
    } else if (ch == keys::kEnterChar && !source.Shown().empty()) {
      lastVolumeRead = AddVolume(source.Shown());
      // The disk read, a changer puts the next one in, as a person feeding diskettes would.
      if (source.Shown().size() == 1) ChangerInsertNext(source.Shown()[0]);
      WriteAttr = WindowAttr();
      // Drops one trailing colon from the name to be shown, so "BACKUP:" appears as "BACKUP".
      if (!lastVolumeRead.empty() && lastVolumeRead.back() == ':') lastVolumeRead.pop_back();
      // Works together with the subtraction in AddVolume: if disk 42 is abandoned at a conflict,
      // the number drops to 41 there and returns to 42 here for the next disk.
      if (settings.numberingMethod == kNumberingAuto) settings.nextDiskNumber += 1;
    }
    // Esc closes the dialog only when no further key is waiting; otherwise the loop goes on and
    // takes that key.
    if (ch == keys::kEscChar && !TheKeyboard().KeyWaiting()) break;
  }
  ChangeDirectory(savedDirectory);
  DiscardIoResult();  // a directory gone meanwhile must not block later file operations
  ClearArea(10, 4, 70, 20, kScreenBackground);
}
