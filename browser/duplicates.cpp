/*
 * Sorts the whole catalogue by name so that equal names stand side by side, then cuts the list to
 * the repeated ones for browsing. PurgeRemoved needs the list, so it runs before Free.
 */
#include "browser/duplicates.h"

#include "browser/browse.h"
#include "browser/list_builders.h"
#include "browser/sort.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

void KeepDuplicates(NodeList& list) {
  uint32_t write = 1;
  bool inRun = false;
  for (uint32_t i = 1; i < list.count; ++i) {
    if (list[i]->name.View() != list[i + 1]->name.View()) {
      inRun = false;
      continue;
    }
    // A run's first entry is stored only once its second is seen: A A B C C becomes A A C C, count
    // 4.
    if (!inRun) list[write++] = list[i];
    list[write++] = list[i + 1];
    inRun = true;
  }
  list.count = write - 1;
}

void FindDuplicates() {
  WriteAttr = ScreenAttr();
  ClearMenuRows();
  const uint32_t n = CountEveryEntry();
  if (!NodeList::Fits(n)) return;
  WriteHighlighted(26, 23, "FINDING DUPLICATE FILES.");
  NodeList list;
  if (!BuildEveryEntry(n, list)) return;
  SortList(list, SortField::kFilename, SortOrder::kAscending);
  KeepDuplicates(list);
  BrowseList(list, 1, 1);
  ClearMenuRows();
  PurgeRemoved(list);
  list.Free();
}
