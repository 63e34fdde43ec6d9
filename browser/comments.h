#pragma once
// Comments on catalogue entries: the comment editor over the information window, and the
// one-comment scratchpad.
#include <cstdint>

#include "browser/browser_level.h"

// How an edit of a comment ended: Enter or Esc close the editor; PgUp and PgDn store the text
// and ask for the entry before or after, for the caller to move the bar there and edit again.
enum class CommentEnd : uint8_t { kClosed, kStoredGoBack, kStoredGoOn };

// Whether the highlighted entry's comment may be edited: refused with a notice when the entry
// has no comment and the heap has no room for one.
bool MayEditComment(const CatalogNode& entry);
// Edits the highlighted entry's comment in the two-line field over the comment panel, the
// window opened when it is closed. Esc keeps the old comment; Enter, PgUp and PgDn store the
// text (an empty one takes the comment away). The catalogue counts as changed, also when
// nothing changed.
CommentEnd EditComment(BrowserLevel& level);

// "<" (and ","): the scratchpad takes the highlighted entry's comment, empty when it has none.
void CopyToScratchpad(BrowserLevel& level);
// ">" (and "."): the highlighted entry's comment becomes the scratchpad's text; an empty
// scratchpad takes the entry's comment away.
void CopyFromScratchpad(BrowserLevel& level);
