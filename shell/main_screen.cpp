#include "shell/main_screen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/browser_commands.h"
#include "browser/browser_state.h"
#include "browser/delete_volumes.h"
#include "browser/duplicates.h"
#include "browser/external_tools.h"
#include "catalog/catalog.h"
#include "platform/run/session.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "platform/text/dos_path.h"
#include "report/configuration_menu.h"
#include "report/print_dialog.h"
#include "report/report_state.h"
#include "scan/read_disks_dialog.h"
#include "scan/scan_state.h"
#include "scan/stored_member_names.h"
#include "shell/catalog_dialogs.h"
#include "shell/catalog_file_watch.h"
#include "shell/definitions_file.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "ui/category_window.h"
#include "ui/failure_boxes.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"
#include "ui/ui_state.h"
#include "ui/yes_no_menu.h"

std::vector<std::string> commandLineFiles;

namespace {

// The screen state found at start, put back at the end of the run.
struct SavedScreenState {
  uint8_t attr = 7;
  CursorState cursor;
};
SavedScreenState savedScreen;

// The extension as the DOS path splitter gives it, at most four characters with the dot;
// empty when the name has no dot.
std::string DosExtension(const std::string& path) { return std::string(SplitDosPath(path).extension.substr(0, 4)); }

// The browser's Print: the report over the level's list, unless a key is already waiting (a
// key held down must not open the dialog again and again).
void PrintLevel(BrowserLevel& level, KeyWord&) {
  if (TheKeyboard().KeyWaiting()) return;
  summaryCounters = {};
  PrintCatalog(level.list, 40, 15);
}

// Every menu of the program is built once, in a fixed order.
void BuildAllMenus() {
  BuildShellMenus();
  BuildCatalogMenus();
  BuildScanMenus();
  BuildCategoryMenus();
  BuildBrowserMenus();
  BuildReportMenus();
  // The report is a layer the browser does not see: its command is handed in here, and so is
  // the scan's reader of archives, which names a member as its archive stores it.
  AddBrowserCommand({browser_keys::kPrint, false, PrintLevel});
  SetStoredNameFinder(FindStoredMemberName);
}

void ShowStatusName(const std::string& name, int blankFrom, int blankCount) {
  uint8_t attr = ScreenAttr();
  WriteAttr = attr;
  FastWrite(std::string(blankCount, ' '), 20, blankFrom, attr);
  FastWrite(name, 20, 70, attr);
}

void Dispatch(uint16_t key, bool& exitFlag) {
  switch (key) {
    case kViewKey:
      ClearCentre();
      ViewCatalog();
      CatalogTitle();
      break;
    case kDeleteVolumesKey:
      ClearCentre();
      DeleteVolumes();
      break;
    case kUpdateKey:
      ReadDisksDialog();
      break;
    case kReadKey:
      ReadCatalog(17, 8);
      break;
    case kWriteKey:
      WriteCatalog(17, 8);
      break;
    case kSetDefaultsKey:
      ConfigurationMenu({ReadDefinitions, WriteDefinitions});
      break;
    case kFindDuplicatesKey:
      ClearArea(1, 1, 80, 20, kScreenBackground);
      FindDuplicates();
      break;
    case kExitKey:
      exitFlag = ExitMenu();
      break;
    default:
      break;
  }
}

}  // namespace

void SetRunState() {
  ResetUiRunState();
  ResetCatalogRunState();
  ResetScanRunState();
  ResetBrowserRunState();
  ResetReportRunState();
  settings.titleScreen = true;
  settings.autoSort = false;
  settings.archiveRead = false;
  settings.includeOn = false;
  settings.excludeOn = false;
  settings.numberingMethod = kNumberingOff;
  const Settings builtIn;
  settings.defFile = builtIn.defFile;
  settings.catalogFile = builtIn.catalogFile;
  settings.listFile = builtIn.listFile;
  settings.autoDiskName = builtIn.autoDiskName;
}

void ResetShellRunState() {
  commandLineFiles.clear();
  ForgetCatalogFile();
  savedScreen = SavedScreenState();
}

void ApplyCommandLineFiles(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::string ext = UpperCase(DosExtension(file));
    if (ext.empty() || ext == ".LST" || ext == ".ASC") continue;
    // A host path is kept whole, however long: only where it is shown is it cut.
    if (ext == ".DEF")
      settings.defFile = UpperCaseWhole(file);
    else
      settings.catalogFile = UpperCaseWhole(file);
  }
}

void StartUp() {
  Screen& screen = TheScreen();
  savedScreen.cursor = screen.Cursor();
  savedScreen.attr = screen.Get(savedScreen.cursor.col, savedScreen.cursor.row).attr;
  ClearScreen(TextAttr);
  HideCursor();
  SetRunState();
  ReadDefinitions(settings.defFile);
  currentDrive = settings.targetDrive;
  BarAttr = MenuBarAttr();
  ApplyCommandLineFiles(commandLineFiles);
  RenewCatalog();
  ClearScreen(7);
  BuildAllMenus();
  if (settings.titleScreen) TitleScreen();
  ClearScreen(TextAttr);
}

void MainMenuLoop() {
  bool exitFlag = false;
  do {
    exitFlag = false;
    ClearArea(1, 1, 80, 20, kScreenBackground);
    CatalogTitle();
    MemoryFreeDisplay();
    ShowStatusName("Main Menu", 1, 79);
    uint16_t key = mainMenu.Run();
    Dispatch(key, exitFlag);
    ClearMenuRows();
    mainMenu.Draw();
  } while (!exitFlag);
}

bool ExitMenu() {
  ClearCentre();
  ClearMenuRows();
  if (!ConfirmDiscardChanges(17, 8)) return false;
  uint8_t boxAttr = WindowAttr();
  DrawBox(27, 10, 51, 14, boxAttr, FrameStyle::Single);
  FastWrite("EXIT TO DOS", 11, 34, boxAttr);
  FastWrite("Confirm ?", 13, 35, boxAttr);
  FastWrite("EXIT to Dos", 11, 34, boxAttr);
  ShowStatusName("Exit Menu", 65, 15);
  // Only a Yes or a No ends the question; Esc and every other key are ignored.
  const YesNo answer = AskYesNo(false);
  ClearArea(27, 10, 80, 14, kScreenBackground);
  // Edited category names are saved whatever the answer; a run that could not save them does
  // not end as if it had.
  if (categoriesChanged && !WriteDefinitions(settings.defFile)) NoteRunFailure();
  ClearScreen(TextAttr);
  return answer == YesNo::kYes;
}

void CatalogTitle() {
  FastWrite("Catalog Title", 7, 33, 7);
  DrawFrame(19, 8, 59, 12, 15, FrameStyle::DoubleTop);
  std::string title = catalog.fileName;
  while (title.size() < 36) title = " " + title + " ";
  FastWrite(title, 10, 20, 7);
}

void ClearCentre() { TheScreen().Fill(9, 3, 68, 20, ' ', TextAttr); }

void RestoreStartScreen() {
  NormalCursor();
  Screen& screen = TheScreen();
  screen.GotoXY(savedScreen.cursor.col, savedScreen.cursor.row);
  screen.SetCursorShape(savedScreen.cursor.startLine, savedScreen.cursor.endLine);
  TextAttr = savedScreen.attr;
  ClearScreen(savedScreen.attr);
}
