/*
 * Runs the catalogue view from building its list to cleaning up after it. ViewCatalog counts and
 * builds the list, browses it as the first level and then purges the removed entries. BrowseList
 * is the loop of one level: it repaints the menu, takes a key and hands it to the command table,
 * whose commands may call BrowseList again for a level on top. The levels share one command menu
 * and the global WriteAttr, so every turn sets the colour and draws the menu anew.
 */
#include "browser/browse.h"

#include "browser/browser_commands.h"
#include "browser/browser_level.h"
#include "browser/browser_state.h"
#include "browser/delete_volumes.h"
#include "browser/find_dialog.h"
#include "browser/info_panel.h"
#include "browser/list_builders.h"
#include "browser/purge.h"
#include "browser/sort.h"
#include "browser/sort_dialog.h"
#include "browser/target_drive.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

MenuBar commandMenu;

// Blanks columns 1 to 79 first, so that another screen's title, such as "Delete Volumes" from
// column 65, does not show beside this one, which fills columns 69 to 80.
void WriteTitleLine() {
  TheScreen().WriteString(1, 20, std::string(79, ' '), ScreenAttr());
  TheScreen().WriteString(69, 20, "Command Menu", ScreenAttr());
}

}  // namespace

void BuildCommandMenu() {
  using namespace browser_keys;
  // An item's width is its label's length plus two, and apart from Esc the items of a row follow
  // without a gap: Dir at column 10 with width 5 puts Volumes at 15.
  BuildMenu(commandMenu, {.pressZone = {1, 14, 1, 2}},
            {
                {22, 2, 5, keys::kPgUp, "pg\x18", "Move backward one page (12 files)"},
                {22, 7, 3, keys::kUp, "\x18", "Move selector bar upward to next file"},
                {22, 10, 5, kDir, "Dir", "Display contents of volume, directory or archive (if cataloged)."},
                {22, 15, 9, kVolumes, "Volumes", "Display a list of volumes cataloged"},
                {22, 24, 10, kComments, "Comments",
                 "Enter comments for highlighted file. PG UP/DN to save & move to next/previous."},
                {22, 34, 6, kFind, "Find", "Find a filename, volume free space or string within Comments."},
                {22, 40, 6, kNext, "Next",
                 "Find next occurrence of the string or free space for which you are searching."},
                {22, 46, 6, kSort, "Sort",
                 "Sort files according to your selection of filename, ext, size, date or path."},
                {22, 52, 7, kEdit, "Edit", "Edit the Category of the Highlighted File!"},
                {22, 59, 7, kPrint, "Print", "Print The Current Catalog to Disk or Printer."},
                {22, 66, 5, kToScratchpad, "\"<\"", "Copy file comments into scratchpad buffer."},
                {22, 71, 5, kFromScratchpad, "\">\"",
                 "Copy scratchpad buffer contents to comments of currently highlighted file."},
                {23, 2, 5, keys::kPgDn, "pg\x19", "Move forward one page (12 files)"},
                {23, 7, 3, keys::kDown, "\x19", "Move selector bar downward to next file"},
                {23, 10, 9, kView, "<SPACE>",
                 "View Archive contents through program you have specified in defaults area."},
                {23, 19, 6, keys::kHome, "HOME", "Move immediately to first entry in catalog."},
                {23, 25, 5, keys::kEnd, "END", "Move immediately to last entry in catalog."},
                {23, 30, 7, kOsShell, "O-sys", "Shell to DOS to execute another program of your choice."},
                {23, 37, 6, kKill, "Kill", "Erase file from disk & catalog. Place Disk With File In Drive"},
                {23, 43, 7, kLimit, "Limit", "Limit the display to files or volumes of the same catagory"},
                {23, 50, 8, kRemove, "Remove",
                 "Remove Entry from catalog leaving disk alone. Will show \xAF"
                 "DELETED\xAE "},
                {23, 58, 6, kInfo, "Info", "Open or close the information/comment window"},
                {23, 64, 6, kListArchive, "vieW", "View The Highlighted Archive File Works Like Zip View"},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Main Menu"},
            });
}

MenuBar& BrowserCommandMenu() { return commandMenu; }

void ShowCommandMenu() {
  WriteTitleLine();
  commandMenu.Draw();
}

// BrowseList calls this for every level it opens, so the builders must stand being called again.
void BuildBrowserMenus() {
  BuildCommandMenu();
  BuildDriveMenu();
  BuildFindMenu();
  BuildSortMenus();
  BuildDeleteVolumesMenu();
}

void BrowseList(NodeList& list, int col, int row) {
  BuildBrowserMenus();
  BrowserLevel level(list, col, row);
  ClearMenuRows();
  WriteAttr = ScreenAttr();
  ShowCommandMenu();
  KeyWord key = 0;
  do {
    // TakeLevelKey left WriteAttr in window colours for the commands of the turn before.
    WriteAttr = ScreenAttr();
    // The frames are repainted on every turn: a command may have drawn over them.
    if (infoOpen) OpenInfoPanel();
    ShowCommandMenu();
    key = TakeLevelKey(level, commandMenu);
    // The key goes by reference: a command may put a prompt's Esc in it, which ends this loop. A
    // level opened by the command has a key of its own, so its Esc leaves this loop running.
    DispatchBrowserCommand(level, key);
  } while (key != keys::kEsc);
  // For the first level, at 1, 1, this blanks columns 1 to 23 of rows 2 to 16, one row more than
  // the box.
  ClearArea(col, row + 1, col + kLevelBoxWidth - 1, row + 15, kScreenBackground);
}

// Freeing waits until the levels are closed, because the lists of several open levels may point at
// the same node.
void PurgeRemoved(NodeList& list) {
  if (!removedPending) return;
  FreeRemovedEntries(list);
  removedPending = false;
  catalog.changed = true;
}

void ViewCatalog() {
  WriteAttr = ScreenAttr();
  ClearMenuRows();
  if (settings.includeOn || settings.excludeOn) {
    WriteHighlighted(23, 22, "This Will Take a Moment Due To Masks.");
    WriteHighlighted(23, 23, "  Building List ....         ");
    // Ends at column 44, so that "Sorting Files.", written later at column 46, reads on after it.
    if (settings.autoSort) WriteHighlighted(41, 23, "And,");
  }
  const uint32_t n = CountAllListed();
  if (!NodeList::Fits(n)) return;
  NodeList list;
  if (!BuildAllListed(n, list)) return;
  if (settings.autoSort) {
    WriteHighlighted(46, 23, "Sorting Files.");
    SortList(list, SortField::kFilename, SortOrder::kAscending);
  } else {
    WriteHighlighted(23, 22, " Building List Of Files ");
  }
  BrowseList(list, 1, 1);
  ClearMenuRows();
  WriteHighlighted(30, 22, "...Deleting Files...");
  // The purge finds the entries through the list, so it must come before list.Free.
  PurgeRemoved(list);
  list.Free();
}
