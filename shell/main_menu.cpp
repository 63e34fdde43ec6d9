/*
 * Lays out the main menu and fixes the order in which the shell's two menus are built. The key
 * word in an item is what the menu loop passes to Dispatch, which ignores a key without a case, so
 * a new item needs one there too.
 */
#include "shell/main_menu.h"

#include "catalog/catalog.h"
#include "ui/yes_no_menu.h"

MenuBar mainMenu;

void BuildMainMenu() {
  // Each item starts with row, column and width, the width being the name's length plus two:
  // Delete-volumes takes 14 + 2 = 16 columns, so its neighbour starts at 17 + 16 = 33.
  BuildMenu(mainMenu, {},
            {
                {22, 3, 6, kViewKey, "View", "View files, volumes and comments. Add/edit comments."},
                {22, 9, 8, kUpdateKey, "Update",
                 "Update current catalog. Add, replace volumes. Comments will be kept."},
                {22, 17, 16, kDeleteVolumesKey, "Delete-volumes",
                 "Delete volumes from catalog :" + catalog.fileName},
                {22, 33, 14, kSetDefaultsKey, "Set-defaults",
                 "Set default catalog name, colors, masks, autosort, archive reading."},
                {22, 47, 17, kFindDuplicatesKey, "Find-duplicates", "Find Duplicate Entries in Catalog"},
                {23, 3, 6, kReadKey, "Read",
                 "Read new catalog from disk. You will erase the current catalog in memory."},
                {23, 9, 7, kWriteKey, "Write",
                 "Save current catalog in memory to disk. It will remain in memory afterwards."},
                {23, 72, 7, kExitKey, "<ESC>", "Exit Dorvane. Return to calling program."},
            });
}

void BuildShellMenus() {
  BuildMainMenu();
  BuildYesNoMenu();
}
