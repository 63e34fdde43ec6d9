#pragma once
// Taking entries out of the catalogue: Kill erases the highlighted file on a disk and marks
// its entry removed, Remove marks the entry removed and leaves the disk alone. A removed entry
// keeps its place in the tree and the lists (shown as "»DELETED«", skipped by the bar) until
// the first browser level that lists it is left.
#include "browser/browser_level.h"
#include "catalog/catalog_node.h"

// Marks the node removed: its name "»DELETED«" (and no real name), bytes and stamp 0,
// everything else kept; a removal is then pending and the catalogue changed.
void MarkRemoved(CatalogNode& node);

// Kill on the highlighted entry: the drive prompt, the confirmation naming the file, the file
// erased on that drive and then the entry marked. The answer of the last prompt becomes key,
// so Esc at either prompt closes the level. A file that cannot be erased changes nothing.
void KillEntry(BrowserLevel& level, KeyWord& key);

// Remove on the highlighted entry: a directory, archive or volume whose catalogued contents
// are still there is refused with a notice; anything else goes to RemoveEntry.
void RemoveCommand(BrowserLevel& level, KeyWord& key);

// Asks to remove the entry (and the entries of its listing) and marks them removed on Yes; Esc
// only cancels. Does nothing to a node that has children.
void RemoveEntry(CatalogNode& entry);
