#include "browser/comments.h"

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser/info_panel.h"
#include "platform/run/heap.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/line_editor.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

// What LastEditKey holds after PgUp and PgDn.
constexpr uint8_t kEditPgUp = 1;
constexpr uint8_t kEditPgDn = 2;
constexpr uint8_t kEditEsc = 27;

// Room for a new comment: more than its 81 bytes free.
bool RoomForComment() { return HeapFree() > kCommentHeapBytes; }

void StoreEdit(CatalogNode& entry, const std::string& text) {
  if (text.empty() && entry.HasComment()) {
    entry.ClearComment();
    return;
  }
  // Esc keeps the old comment; Enter, PgUp or PgDn on an empty field of an entry without a
  // comment gives it a present, empty one.
  if (LastEditKey == kEditEsc) return;
  MemoryFreeDisplay();
  entry.SetComment(text);
}

}  // namespace

void EditComment(BrowserLevel& level) {
  CatalogNode* entry = HighlightedEntry(level);
  if (!entry) return;
  if (!entry->HasComment() && !RoomForComment()) {
    NoMemoryNotice();
    return;
  }
  do {
    WriteAttr = SelectAttr();
    DrawEntryRow(level, level.position);
    catalog.changed = true;
    if (!infoOpen) OpenInfoPanel();
    ShowEntryInfo(level.list, level.position);
    std::string text = entry->CommentText();
    WriteAttr = WindowAttr();
    TheScreen().GotoXY(35, 11);
    EditLine(text, 90);
    StoreEdit(*entry, text);
    if (LastEditKey == kEditPgUp || LastEditKey == kEditPgDn) {
      ShowCommandMenu();
      ListStep(level, LastEditKey == kEditPgUp ? StepMode::kUp : StepMode::kDown, BrowserCommandMenu());
      ShowSelection(level);
      entry = HighlightedEntry(level);
    }
  } while ((LastEditKey == kEditPgUp || LastEditKey == kEditPgDn) && entry);
}

void CopyToScratchpad(BrowserLevel& level) {
  const CatalogNode* entry = HighlightedEntry(level);
  if (!entry) return;
  scratchpad = entry->CommentText();
}

void CopyFromScratchpad(BrowserLevel& level) {
  CatalogNode* entry = HighlightedEntry(level);
  if (!entry) return;
  if (scratchpad.empty()) {
    if (!entry->HasComment()) return;
    entry->ClearComment();
    catalog.changed = true;
    return;
  }
  if (!entry->HasComment() && !RoomForComment()) {
    NoMemoryNotice();
    return;
  }
  entry->SetComment(scratchpad);
  catalog.changed = true;
}
