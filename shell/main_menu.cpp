#include "shell/main_menu.h"

#include "catalog/catalog.h"
#include "ui/yes_no_menu.h"

MenuBar mainMenu;

void BuildMainMenu() {
  if (mainMenu.firstItem != nullptr) return;
  mainMenu.Init(2, 22, 79, 23, 0, 0, 0, 0, 1);
  mainMenu.AddItem(22, 3, 6, kViewKey, "View",
                   "View files, volumes and comments. Add/edit comments.");
  mainMenu.AddItem(22, 9, 8, kUpdateKey, "Update",
                   "Update current catalog. Add, replace volumes. Comments will be kept.");
  mainMenu.AddItem(22, 17, 16, kDeleteVolumesKey, "Delete-volumes",
                   "Delete volumes from catalog :" + catalog.fileName);
  mainMenu.AddItem(22, 33, 14, kSetDefaultsKey, "Set-defaults",
                   "Set default catalog name, colors, masks, autosort, archive reading.");
  mainMenu.AddItem(22, 47, 17, kFindDuplicatesKey, "Find-duplicates",
                   "Find Duplicate Entries in Catalog");
  mainMenu.AddItem(23, 3, 6, kReadKey, "Read",
                   "Read new catalog from disk. You will erase the current catalog in memory.");
  mainMenu.AddItem(23, 9, 7, kWriteKey, "Write",
                   "Save current catalog in memory to disk. It will remain in memory afterwards.");
  mainMenu.AddItem(23, 72, 7, kExitKey, "<ESC>", "Exit Dorvane. Return to calling program.");
}

void BuildShellMenus() {
  BuildMainMenu();
  BuildYesNoMenu();
}
