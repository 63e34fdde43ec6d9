#include "shell/catalog_dialogs.h"

#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/host_paths.h"
#include "platform/files/io_result.h"
#include "platform/files/write_lock.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "shell/catalog_file_watch.h"
#include "ui/failure_boxes.h"
#include "ui/file_pick_list.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"
#include "ui/yes_no_menu.h"

MenuBar readCatalogMenu;
MenuBar writeCatalogMenu;

namespace {

constexpr int kDialogWidth = 46;
constexpr int kNameFieldWidth = 39;
constexpr KeyWord kPickListKey = CharKey('*');


// Characters that start the name field when typed in the dialog's menu.
bool IsNameCharacter(uint8_t ch) {
  if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
  switch (ch) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')': case '*':
    case '-': case '.': case ':': case '?': case '@': case '\\': case '^': case '{': case '}':
    case '~':
      return true;
    default:
      return false;
  }
}

// A box of the dialogs' size with single lines; a title sits after ten lines of the top border.
void DrawDialogBox(int c, int r, const std::string& title) {
  DrawBox(c, r, c + kDialogWidth - 1, r + 6, WindowAttr(), FrameStyle::Single, title, 0, 10);
}

void DrawNameDialog(int c, int r, const std::string& title) {
  DrawDialogBox(c, r, title);
  TheScreen().WriteString(c + 4, r + 2, "Type catalog name or <ENTER> to accept:", WindowAttr());
  TheScreen().WriteString(c + 2, r + 4, "->", WindowAttr());
}

// The catalogue name in the name field; blanks after it wipe a longer name shown before.
void ShowFileName(int c, int r) {
  TheScreen().WriteString(c + 5, r + 4, PadRight(catalog.fileName, kNameFieldWidth), WindowAttr());
}

void ShowStatusLine(const std::string& title, int col) {
  const uint8_t attr = ScreenAttr();
  TheScreen().WriteString(1, 20, std::string(79, ' '), attr);
  TheScreen().WriteString(col, 20, title, attr);
}

// Runs the dialog's menu until the user accepts or leaves; a typed name character, Home or
// End open the name field. Returns the last menu key; `name` holds what was edited.
KeyWord EnterName(int c, int r, MenuBar& menu, const std::string& title, int titleCol,
                  std::string& name) {
  // An Enter that ended an earlier edit elsewhere must not end this dialog.
  LastEditKey = 0;
  // The editor writes the name in WriteAttr; it is set to the dialog's colours here, so the
  // name never takes the colours of whatever screen or prompt wrote last.
  KeyWord key = 0;
  do {
    ShowStatusLine(title, titleCol);
    key = menu.Run();
    // The menu hands letters back in capitals; a name typed in the Write dialog keeps its case.
    const uint8_t ch = static_cast<uint8_t>(menu.LastKeyAsTyped() & 0xFF);
    if (IsNameCharacter(ch)) {
      name = std::string(1, static_cast<char>(ch));
      // The cursor starts after the character already typed.
      TheKeyboard().StuffKey(keys::kRight);
      TheScreen().WriteString(c + 4, r + 4, std::string(kNameFieldWidth, ' '),
                              WindowBlankAttr());
      TheScreen().GotoXY(c + 5, r + 4);
      WriteAttr = WindowAttr();
      EditLine(name, kNameFieldWidth);
    } else if (key == keys::kHome || key == keys::kEnd) {
      TheKeyboard().StuffKey(key);
      name = catalog.fileName;
      TheScreen().GotoXY(c + 5, r + 4);
      WriteAttr = WindowAttr();
      EditLine(name, kNameFieldWidth);
    }
  } while (key != keys::kEsc && key != keys::kEnter && LastEditKey != edit_keys::kEnter);
  // Blanks the cursor was moved over are not part of a file name.
  const size_t end = name.find_last_not_of(' ');
  name.erase(end == std::string::npos ? 0 : end + 1);
  return key;
}

bool UsableName(const std::string& name) {
  return !name.empty() && static_cast<uint8_t>(name[0]) > ' ';
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

const char* PickFailureText(int status) {
  switch (status) {
    case kPickPathNotFound: return "Path not found";
    case kPickNoMatchingFiles: return "No matching files";
    case kPickNoMemory: return "Insufficient memory";
    default: return "Dos critical error";
  }
}

PickListColours ReadPickColours() {
  PickListColours colours;
  colours.window = colours.frame = colours.header = colours.altNormal = WindowAttr();
  colours.selection = colours.altHighlight = SelectAttr();
  return colours;
}

// "NAME was changed by another program ...": the Write kept both, and says where this one went.
void ShowKeptBoth(const std::string& changed, const std::string& written) {
  ClearMenuRows();
  WriteHighlighted(2, 22, CentreMessage(Cut(changed + " was changed by another program since it was read: kept as it is", 77)));
  WriteHighlighted(2, 23, CentreMessage(Cut("This catalog was written to " + written + "  - press any key", 77)));
  WaitKey();
}

// The Write of the catalogue under its name, unless another program has changed that file
// since this catalogue was read from it or written to it: then the file stays as it is and
// the catalogue goes to a new name beside it, which it keeps. The file is checked and written
// under the lock every writer takes, and remembered as written.
bool SaveWatchingTheFile() {
  const std::string name = catalog.fileName;
  WriteLock lock(name);
  std::string target = name;
  if (lock.Code() == 0 && CatalogFileChangedSince(name)) target = NameBeside(name);
  if (target.empty()) {
    // A thousand names beside it taken: the catalogue stays in memory, unwritten.
    IoErrorBox(kAccessDenied);
    return false;
  }
  // The backup is made first; a failed backup leaves the old file alone and the catalogue
  // unsaved, with `changed` still set.
  const bool written = ReportCatalogWrite(SaveCatalogFile(target));
  if (!written) return false;
  catalog.fileName = target;
  RememberCatalogFile(target);
  if (target != name) ShowKeptBoth(name, target);
  return true;
}

// Says once what became of the real names beside the catalogue, over the menu rows as the
// error boxes do, and waits for a key: the catalogue itself is there all the same.
void RealNamesNotice(const std::string& message) {
  ClearMenuRows();
  WriteHighlighted(2, 22, CentreMessage(message));
  WriteHighlighted(27, 23, "Press Any Key To Continue");
  WaitKey();
}

const char* RealNamesReadText(RealNamesRead outcome) {
  switch (outcome) {
    case RealNamesRead::kChanged: return "Real names not used: the catalog was changed since they were written";
    case RealNamesRead::kDamaged: return "Real names not used: their file is damaged";
    case RealNamesRead::kUnreadable: return "Real names not used: their file cannot be read";
    default: return nullptr;
  }
}

}  // namespace

void RenewCatalog() {
  WriteHighlighted(30, 23, "...one moment please...");
  NewCatalog();
  // Under its name without being read from it: the file there is the one a Write replaces.
  RememberCatalogFile(catalog.fileName);
}

bool ReportCatalogRead(const CatalogReadResult& result) {
  if (!result.opened) return false;
  IoErrorBox(result.ioCode);
  MemoryFreeDisplay();
  if (result.memoryLow) AbortBox(" NOT ENOUGH MEMORY TO READ THIS CATALOG ");
  if (const char* text = RealNamesReadText(result.realNames)) RealNamesNotice(text);
  return true;
}

bool ReportCatalogWrite(const CatalogWriteResult& result) {
  if (result.backupFailed) AbortBox("Disk Write Error");
  IoErrorBox(result.ioCode);
  if (result.written && result.realNamesNotKept)
    RealNamesNotice("Real names not kept: a catalog named *.LFL has no file for them");
  return result.written;
}

void BuildCatalogMenus() {
  BuildMenu(readCatalogMenu, {},
            {
                {22, 3, 8, keys::kEnter, "Accept", "Accept and read currently displayed filename."},
                {22, 11, 3, kPickListKey, "*", "Activate pick list to choose from."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Exit Dorvane. "},
            });
  BuildMenu(writeCatalogMenu, {},
            {
                {22, 3, 9, keys::kEnter, "Accept", "Accept and write to currently displayed filename."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Abort this procedure. "},
            });
}

bool WriteCatalog(int c, int r) {
  DrawNameDialog(c, r, " Write Catalog to disk ");
  ShowFileName(c, r);
  std::string name;
  const KeyWord key = EnterName(c, r, writeCatalogMenu, "Write Catalog", 67, name);
  bool written = false;
  if (key != keys::kEsc) {
    // Written under the name as typed: the file system keeps the case the user chose.
    if (UsableName(name)) catalog.fileName = name;
    ShowFileName(c, r);
    TheScreen().WriteString(c + 10, r + 5, "Writing catalog to disk...",
                            WindowBlinkAttr());
    written = SaveWatchingTheFile();
  }
  ClearArea(c, r, c + kDialogWidth - 1, r + 8, kScreenBackground);
  return written;
}

bool ReadCatalog(int c, int r) {
  const PickListColours pickColours = ReadPickColours();
  catalog.catalogIoError = false;
  catalog.memoryLow = false;
  bool result = false;
  if (ConfirmDiscardChanges(c, r)) {
    // The catalogue in memory goes now, whatever the user does next.
    RenewCatalog();
    for (;;) {
      MemoryFreeDisplay();
      WriteHighlighted(33, 23, "<ESC> to abort");
      DrawNameDialog(c, r, " Read Catalog from disk ");
      std::string name;
      KeyWord key = 0;
      for (;;) {
        name.clear();
        ShowFileName(c, r);
        key = EnterName(c, r, readCatalogMenu, "Read Catalog", 68, name);
        if (key == keys::kEsc) break;
        if (name == "*") name = "*.*";
        if (name.empty() || name == "\r") name = UpperCaseWhole(catalog.fileName);
        if (!HasWildcard(name)) break;
        std::string chosen;
        const int status = PickFileName(name, attrs::kAnyFile, 5, 5, 15, 15, pickColours, chosen);
        if (status != kPickChosen && status != kPickLeft) WriteHighlighted(3, 22, PickFailureText(status));
        if (chosen.empty()) continue;
        name = chosen;
        break;
      }
      if (key == keys::kEsc) break;
      // A name chosen from the pick list is a whole path, and kept so.
      if (UsableName(name)) catalog.fileName = UpperCaseWhole(name);
      ShowFileName(c, r);
      const FileIdentity before = IdentityOfFile(catalog.fileName);
      const CatalogReadResult read = ReadCatalogNodes(
          catalog.fileName,
          [c, r] { TheScreen().WriteString(c + 10, r + 5, "Reading catalog from disk...", WindowAttr()); },
          [](uint64_t) { MemoryFreeDisplay(); });
      // The file as it was read: a later Write sees whether another program has changed it.
      RememberCatalogFile(catalog.fileName, IdentityAcross(before, IdentityOfFile(catalog.fileName)));
      if (ReportCatalogRead(read)) {
        result = true;
        break;
      }
      // Something stands at the name that cannot be read as a file (a FIFO, a directory, a
      // device, a file its owner may not read): refused, since a new catalogue of that name
      // could only be written over it, or not at all. The name is asked for again.
      if (read.openCode == kAccessDenied) {
        IoErrorBox(read.openCode);
        continue;
      }
      TheScreen().WriteString(c + 15, r + 5, "New File? ", WindowAttr());
      if (AskYesNo(false) == YesNo::kYes) {
        RememberCatalogFile(catalog.fileName);
        result = true;
        break;
      }
    }
    if (catalog.catalogIoError || catalog.memoryLow) {
      // A partly read catalogue is never kept.
      RenewCatalog();
      result = false;
    }
  }
  ClearArea(c, r, c + kDialogWidth - 1, r + 8, kScreenBackground);
  return result;
}

bool ConfirmDiscardChanges(int c, int r) {
  bool result = true;
  if (catalog.changed) {
    WriteHighlighted(34, 23, "<ESC> to abort");
    DrawDialogBox(c, r, "");
    const uint8_t attr = WindowAttr();
    TheScreen().WriteString(c + 2, r + 2, "Changes have been made to the current", attr);
    TheScreen().WriteString(c + 2, r + 3, "catalog-- do you wish to save it to disk", attr);
    TheScreen().WriteString(c + 2, r + 4, "before continuing?", attr);
    const YesNo answer = AskYesNo(true);
    if (answer == YesNo::kEscape) {
      result = false;
    } else if (answer == YesNo::kYes) {
      // When the save was abandoned or failed, the changes are kept: the caller must not
      // throw the catalogue away.
      WriteCatalog(c, r);
      result = !catalog.changed;
    }
  }
  ClearArea(c, r, c + kDialogWidth - 1, r + 6, kScreenBackground);
  return result;
}
