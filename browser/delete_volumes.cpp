/*
 * Shows the cataloged volumes in a single browser level and deletes the highlighted one after a
 * yes/no question. Each deletion frees the list, then the volume's subtree, and builds a new list
 * that the level is told about through ListChanged.
 */
#include "browser/delete_volumes.h"

#include "browser/browser_level.h"
#include "browser/browser_state.h"
#include "browser/list_builders.h"
#include "catalog/catalog.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"
#include "ui/yes_no_menu.h"

namespace {

MenuBar deleteVolumeMenu;

constexpr KeyWord kDeleteVolumeKey = LetterKey('D');
// The volume list's box stands right of the centre of the screen.
constexpr int kBoxCol = 28;
// With the column above, the box covers columns 28 to 50 and rows 5 to 18.
constexpr int kBoxRow = 4;

bool BuildVolumeList(NodeList& list) {
  const uint32_t n = CountListed(catalog.root);
  if (BuildListed(catalog.root, n, list)) return true;
  NoMemoryNotice();
  return false;
}

void ShowTitle() {
  TheScreen().WriteString(65, 20, std::string(15, ' '), ScreenAttr());
  TheScreen().WriteString(65, 20, "Delete Volumes", ScreenAttr());
}

}  // namespace

void BuildDeleteVolumesMenu() {
  BuildMenu(deleteVolumeMenu, {},
            {
                {22, 2, 15, kDeleteVolumeKey, "Delete volume",
                 "Pick the volume to delete from the list in the window, using the arrow key."},
                {23, 72, 7, keys::kEsc, "<ESC>", "Return to Main Menu"},
            });
}

void DeleteVolumes() {
  BuildDeleteVolumesMenu();
  NodeList list;
  if (!BuildVolumeList(list)) return;
  infoOpen = false;  // this screen has no information window
  BrowserLevel level(list, kBoxCol, kBoxRow);
  KeyWord key = 0;
  do {
    MemoryFreeDisplay();
    ShowTitle();
    key = TakeLevelKey(level, deleteVolumeMenu);
    ClearMenuRows();
    CatalogNode* volume = HighlightedEntry(level);
    if (key == kDeleteVolumeKey && volume) {
      WriteHighlighted(3, 22, "delete " + volume->Name());
      // The answer replaces the key, so an Esc given here also leaves the screen.
      key = yesNoMenu.Run();
      if (key == kYesKey) {
        catalog.changed = true;
        // The list points at the volume about to go, so it is dropped first; the volume's own
        // pointer was fetched earlier.
        list.Free();
        FreeSubtree(volume);
        if (!BuildVolumeList(list)) break;
        level.ListChanged();
      }
    }
  } while (key != keys::kEsc);
  infoOpen = true;
  list.Free();
}
