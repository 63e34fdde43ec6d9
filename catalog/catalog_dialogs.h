// The catalogue Read and Write dialogs, the file pick list they use, and the
// unsaved-changes confirmation used before a read and at exit.
#pragma once

// Builds the menus of the Read and Write dialogs (called once at start-up).
void BuildCatalogMenus();

// Runs the Read dialog with its box at (col,row); true when a catalogue was read or created.
bool ReadCatalog(int col, int row);

// Runs the Write dialog with its box at (col,row); true when the catalogue was written.
bool WriteCatalog(int col, int row);

// Asks whether unsaved changes may be discarded (or saved first). False = user pressed Esc.
bool ConfirmDiscardChanges(int col, int row);
