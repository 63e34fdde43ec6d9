#include "browser/comments.h"

#include "browser/browser_state.h"
#include "browser/info_panel.h"
#include "platform/run/heap.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/line_editor.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

// Room for a new comment: more than its 81 bytes free.
bool RoomForComment() { return HeapFree() > kCommentHeapBytes; }

void StoreEdit(CatalogNode& entry, const std::string& text) {
  if (text.empty() && entry.HasComment()) {
    entry.ClearComment();
    return;
  }
  // Esc keeps the old comment; Enter, PgUp or PgDn on an empty field of an entry without a
  // comment gives it a present, empty one.
  if (LastEditKey == edit_keys::kEsc) return;
  MemoryFreeDisplay();
  entry.SetComment(text);
}

}  // namespace

bool MayEditComment(const CatalogNode& entry) {
  if (entry.HasComment() || RoomForComment()) return true;
  NoMemoryNotice();
  return false;
}

CommentEnd EditComment(BrowserLevel& level) {
  CatalogNode& entry = *HighlightedEntry(level);
  // The bar on the entry edited; its details in the window, opened for the editor.
  ShowSelection(level);
  catalog.changed = true;
  if (!infoOpen) {
    OpenInfoPanel();
    ShowEntryInfo(level.list, level.Position());
  }
  std::string text = entry.CommentText();
  WriteAttr = WindowAttr();
  TheScreen().GotoXY(35, 11);
  EditLine(text, 90);
  StoreEdit(entry, text);
  if (LastEditKey == edit_keys::kPgUp) return CommentEnd::kStoredGoBack;
  if (LastEditKey == edit_keys::kPgDn) return CommentEnd::kStoredGoOn;
  return CommentEnd::kClosed;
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
