// The catalogue Read and Write dialogs, and the unsaved-changes question asked before a
// catalogue is replaced or the program ends. The dialogs are drawn at a caller-given column
// and row (the program always uses 17, 8), 46 columns wide and 7 rows high.
#pragma once

#include "catalog/catalog_file.h"
#include "ui/menu_bar.h"

// The menus of the two dialogs (Accept, the pick list, Esc).
extern MenuBar readCatalogMenu;
extern MenuBar writeCatalogMenu;

// Builds the menus of the Read and Write dialogs; a second call does nothing.
void BuildCatalogMenus();

// Runs the Read dialog: asks about unsaved changes, empties the catalogue, then reads the file
// the user names (or picks from a list, or starts anew under that name). True when a
// catalogue was read or a new one started; false after Esc or a failed read.
bool ReadCatalog(int col, int row);

// Runs the Write dialog and writes the catalogue to the file named there (backup made first
// when the file exists). True when the catalogue was written.
bool WriteCatalog(int col, int row);

// "...one moment please..." on row 23, then an empty catalogue in place of the one in memory.
void RenewCatalog();

// Reports a read of the catalogue file as the Read dialog shows it: the I/O or format error in
// its box, the free memory, and the abort box when memory ran short. Nothing for a file that
// was not opened (the dialog asks "New File? " then). Returns whether the file was opened.
bool ReportCatalogRead(const CatalogReadResult& result);
// Reports a write: "Disk Write Error" in the abort box for a failed backup, the I/O error box
// for a failed write. Returns whether the catalogue was written.
bool ReportCatalogWrite(const CatalogWriteResult& result);

// When the catalogue has unsaved changes, asks whether to save it first. False when the user
// pressed Esc, or answered Yes and the catalogue could not be saved (so nothing is lost);
// true otherwise, also when nothing had changed.
bool ConfirmDiscardChanges(int col, int row);
