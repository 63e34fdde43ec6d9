#include "browser/removal.h"

#include <algorithm>
#include <string>

#include "browser/browser_state.h"
#include "browser/disk_path.h"
#include "browser/target_drive.h"
#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"
#include "ui/yes_no_menu.h"

namespace {

KeyWord KeyOf(YesNo answer) {
  switch (answer) {
    case YesNo::kYes: return kYesKey;
    case YesNo::kNo: return kNoKey;
    default: return keys::kEsc;
  }
}

// The menu row holds the prompt from column 3 to the frame at column 80.
constexpr size_t kPromptRoom = 77;

// A path as a prompt of the room shows it: whole when it fits, else its drive and its end (the
// file's own name above all) with "..." for the directories between, cut where one begins.
std::string ShownPath(const std::string& path, size_t room) {
  if (path.size() <= room) return path;
  const size_t head = std::min<size_t>(3, path.size());  // "A:\"
  const size_t keep = room > head + 3 ? room - head - 3 : 0;
  std::string tail = path.substr(path.size() - std::min(keep, path.size() - head));
  const size_t slash = tail.find('\\');
  if (slash != std::string::npos && slash + 1 < tail.size()) tail.erase(0, slash);
  return path.substr(0, head) + "..." + tail;
}

}  // namespace

void MarkRemoved(CatalogNode& node) {
  node.name.Set(kDeletedName);
  // A removed entry is known by that name alone: found by no search, shown under no other.
  real_names::Forget(&node);
  node.bytes = 0;
  node.stamp = 0;
  removedPending = true;
  catalog.changed = true;
}

void KillEntry(BrowserLevel& level, KeyWord& key) {
  CatalogNode& entry = *HighlightedEntry(level);
  key = TargetDrivePrompt(kKillDrivePrompt);
  if (key != keys::kEnter) return;
  // The file erased is the one the prompt names; a path too long for the row keeps its drive
  // and its end in sight, and the question after it.
  const std::string file = DiskFileName(settings.targetDrive, entry);
  const std::string before = " Erase ";
  const std::string after = " and entry confirm ? ";
  WriteHighlighted(3, 22, before + ShownPath(file, kPromptRoom - before.size() - after.size()) + after);
  const YesNo answer = AskYesNo(true);
  key = KeyOf(answer);
  // A directory is never erased, as on DOS: what stands at its name now (a link in its place)
  // is not the directory the catalogue lists, whose listing would be left without its entry.
  if (answer == YesNo::kYes && !(entry.attr & attrs::kDirectory)) {
    // The file the entry was made of, by its real name where the catalogue keeps one.
    const std::string located = LocatedFileName(settings.targetDrive, entry);
    EraseNamedFile(located);
    // A file that is not there, a directory or a read-only file: nothing changes, without a
    // word. A file there on a medium that is never written (an image, a disk mounted
    // read-only) stays too, with the box a write-protected diskette gives.
    const int code = IoResult();
    if (code == 0) MarkRemoved(entry);
    else if (code == kWriteProtected && FileExists(located)) IoErrorBox(code);
  }
  TheScreen().WriteString(3, 20, std::string(34, ' '), ScreenAttr());
  RedrawHighlightedRow(level);
}

void RemoveCommand(BrowserLevel& level, KeyWord&) {
  CatalogNode& entry = *HighlightedEntry(level);
  CatalogNode* owner = FindByPath(ContentsPathOf(entry));
  if (!owner) owner = FindChild(entry.Name(), entry.parent);
  if (owner && owner->child) NoticeBox("Must KILL contents, return to Main Menu and return. Then KILL this entry.");
  else RemoveEntry(entry);
  RedrawHighlightedRow(level);
}

void RemoveEntry(CatalogNode& entry) {
  if (entry.child) return;
  CatalogNode* listing = FindByPath(ContentsPathOf(entry));
  ClearMenuRows();
  const std::string name = entry.Name();
  WriteHighlighted(3, 22, " Delete " + name + (listing ? " and contents. CONFIRM ? : " : ", confirm ? : "));
  TheScreen().GotoXY(static_cast<int>(name.size()) + 36, 22);
  if (AskYesNo(true) != YesNo::kYes) return;
  MarkRemoved(entry);
  if (listing)
    for (CatalogNode* p = listing->child; p; p = p->next) MarkRemoved(*p);
}
