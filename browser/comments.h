#pragma once
// Comments on catalogue entries: the comment editor over the information window, moving from
// entry to entry with PgUp and PgDn, and the one-comment scratchpad.
#include "browser/browser_level.h"

// Edits the highlighted entry's comment in the two-line field over the comment panel. Enter
// ends, Esc ends keeping the old comment, PgUp and PgDn store the text and go on with the
// entry before or after (removed entries skipped). The catalogue counts as changed, also when
// nothing changed. Refused with a notice when the entry has no comment and the heap has no
// room for one.
void EditComment(BrowserLevel& level);

// "<" (and ","): the scratchpad takes the highlighted entry's comment, empty when it has none.
void CopyToScratchpad(BrowserLevel& level);
// ">" (and "."): the highlighted entry's comment becomes the scratchpad's text; an empty
// scratchpad takes the entry's comment away.
void CopyFromScratchpad(BrowserLevel& level);
