/*
 * Maps a key to the action it runs on a browser level. DispatchBrowserCommand looks in the fixed
 * table first and then among the commands added at run time. Dir, Volumes and Limit count the
 * matching entries, build a list of that size and pass it to OpenLevel, which runs BrowseList
 * inside the current level's turn. The other commands act on the highlighted entry, the selection
 * or shared settings. Entry commands rely on RunFrom having checked that an entry is highlighted.
 */
#include "browser/browser_commands.h"

#include <string_view>
#include <vector>

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser/category_dialog.h"
#include "browser/comments.h"
#include "browser/external_tools.h"
#include "browser/find_dialog.h"
#include "browser/info_panel.h"
#include "browser/list_builders.h"
#include "browser/removal.h"
#include "browser/sort.h"
#include "browser/sort_dialog.h"
#include "browser/tool_commands.h"
#include "platform/files/dir_search.h"
#include "platform/run/settings.h"
#include "ui/failure_boxes.h"

namespace {

// The first level stands at column 1 and each further one a column to the right, so the level at
// column 6 may open one at 7, and that one opens no more.
bool MayOpenLevel(const BrowserLevel& level) { return level.col < kDeepestLevelColumn; }

// Browses the list as a level over this one; back here, the page is repainted (the level
// over it was drawn across it) with the same entry highlighted.
void OpenLevel(BrowserLevel& level, NodeList& list) {
  // Returns only when the new level is left, so the list must live until then and is freed right
  // after.
  BrowseList(list, level.col + 1, level.row + 1);
  list.Free();
  level.drawer.Invalidate();
}

void Dir(BrowserLevel& level, KeyWord&) {
  // The dereference relies on the onEntry mark in the table: without a highlighted entry the
  // command is not run.
  const CatalogNode& entry = *HighlightedEntry(level);
  if (!(entry.attr & attrs::kDirectory) && !HoldsArchiveExtension(entry.name.View())) return;
  if (!MayOpenLevel(level)) return;
  // A volume, or an entry without a parent, is looked up by its own name; anything else by the
  // path of its contents.
  const std::string path =
      (entry.attr & attrs::kVolumeId) || !entry.parent ? entry.Name()
                                            : ContentsPathOf(entry);
  const CatalogNode* listing = FindByPath(path);
  if (!listing) {
    NoticeBox("NO FILES CATALOGED HERE");
    return;
  }
  const uint32_t n = CountListed(listing);
  NodeList list;
  // Fits is asked first, so a count the list cannot hold never reaches BuildListed.
  if (!NodeList::Fits(n) || !BuildListed(listing, n, list)) {
    NoMemoryNotice();
    return;
  }
  OpenLevel(level, list);
}

// Needs no highlighted entry, so it also works from an empty list.
void Volumes(BrowserLevel& level, KeyWord&) {
  if (!MayOpenLevel(level)) return;
  const uint32_t n = CountListed(catalog.root);
  NodeList list;
  if (!NodeList::Fits(n) || !BuildListed(catalog.root, n, list)) {
    NoMemoryNotice();
    return;
  }
  // Volumes go by disk number here, whereas the first level of the view is sorted by filename.
  if (settings.autoSort) SortList(list, SortField::kDiskNumber, SortOrder::kAscending);
  OpenLevel(level, list);
}

// Returns without a notice when the list does not fit or cannot be built, unlike Dir and Volumes.
void Limit(BrowserLevel& level, KeyWord&) {
  if (!MayOpenLevel(level)) return;
  const std::string category = HighlightedEntry(level)->Category();
  const uint32_t n = CountCategory(category);
  NodeList list;
  if (!NodeList::Fits(n) || !BuildCategoryList(n, category, list)) return;
  OpenLevel(level, list);
}

void Info(BrowserLevel&, KeyWord&) {
  if (infoOpen) CloseInfoPanel();
  else OpenInfoPanel();
}

void FileTime(BrowserLevel&, KeyWord&) { settings.showFileTime = !settings.showFileTime; }

void Find(BrowserLevel& level, KeyWord&) { level.Select(FindDialog(level.list, level.Position())); }

// The kind of search comes from searchState, which outlives the levels, so a search begun on one
// level can go on in another.
void Next(BrowserLevel& level, KeyWord&) {
  level.Select(SearchList(level.list, level.Position(), searchState.searchKind));
}

void Sort(BrowserLevel& level, KeyWord&) {
  SortDialog(level.list);
  // The position keeps its number and now shows whatever entry was sorted to it.
  level.drawer.Invalidate();
}

// PgUp and PgDn in the editor store the comment and go on with the entry before or after, as
// Up and Down move the bar (over removed entries); the editor closes where there is none.
void Comments(BrowserLevel& level, KeyWord&) {
  if (!MayEditComment(*HighlightedEntry(level))) return;
  for (CommentEnd end = EditComment(level); end != CommentEnd::kClosed; end = EditComment(level)) {
    ShowCommandMenu();
    MoveSelection(level, end == CommentEnd::kStoredGoBack ? ListMove::kPrevious : ListMove::kNext);
    // EditComment dereferences the highlighted entry, so the loop must not go round without one.
    if (!HighlightedEntry(level)) return;
  }
}

void Edit(BrowserLevel& level, KeyWord&) { CategoryDialog(HighlightedEntry(level)); }
void ToScratchpad(BrowserLevel& level, KeyWord&) { CopyToScratchpad(level); }
void FromScratchpad(BrowserLevel& level, KeyWord&) { CopyFromScratchpad(level); }
void OsShell(BrowserLevel&, KeyWord&) { DosShell(); }

// Print is hooked in by the shell (AddBrowserCommand), as the report is a layer the browser
// does not see.
constexpr BrowserCommand kCommands[] = {
    {browser_keys::kDir, true, Dir},
    {browser_keys::kVolumes, false, Volumes},
    {browser_keys::kLimit, true, Limit},
    {browser_keys::kComments, true, Comments},
    {browser_keys::kFind, false, Find},
    {browser_keys::kNext, false, Next},
    {browser_keys::kSort, false, Sort},
    {browser_keys::kEdit, true, Edit},
    {browser_keys::kToScratchpad, true, ToScratchpad},
    {browser_keys::kToScratchpadComma, true, ToScratchpad},
    {browser_keys::kFromScratchpad, true, FromScratchpad},
    {browser_keys::kFromScratchpadPeriod, true, FromScratchpad},
    {browser_keys::kInfo, false, Info},
    {browser_keys::kFileTime, false, FileTime},
    {browser_keys::kView, true, ViewCommand},
    {browser_keys::kListArchive, true, ListArchiveCommand},
    {browser_keys::kOsShell, false, OsShell},
    {browser_keys::kKill, true, KillEntry},
    {browser_keys::kRemove, true, RemoveCommand},
};

// A static inside the function is built on first use, so a command can be added at start-up
// whatever the order in which globals are set up.
std::vector<BrowserCommand>& AddedCommands() {
  static std::vector<BrowserCommand> added;
  return added;
}

// True means that the key was found, not that its command ran: D on an empty list runs nothing but
// still returns true, which ends the search.
bool RunFrom(std::span<const BrowserCommand> table, BrowserLevel& level, KeyWord& key) {
  for (const BrowserCommand& command : table) {
    if (command.key != key) continue;
    if (!command.onEntry || HighlightedEntry(level)) command.run(level, key);
    return true;
  }
  return false;
}

}  // namespace

std::span<const BrowserCommand> BrowserCommands() { return kCommands; }

// Two commands count as the same when key and run agree; onEntry is not compared, so the first
// one's value stays.
void AddBrowserCommand(const BrowserCommand& command) {
  for (const BrowserCommand& added : AddedCommands())
    if (added.key == command.key && added.run == command.run) return;
  AddedCommands().push_back(command);
}

// The fixed table wins: a command added for a key it holds, such as D, would never run.
void DispatchBrowserCommand(BrowserLevel& level, KeyWord& key) {
  if (!RunFrom(kCommands, level, key)) RunFrom(AddedCommands(), level, key);
}
