#pragma once
// The catalogue file: one text line a node, depth first, flags for the structure, CR LF line
// ends, code page 437. Reading and writing work on the one catalogue (`catalog`).
#include <cstdint>
#include <functional>
#include <string>

// Reads the file dosName into `catalog`: the root's children, recursively, in file order.
// Returns false when the file cannot be opened: nothing is shown, the pending result is taken,
// the tree is left as it was (the caller asks "New File? "). Otherwise returns true once the
// reading has stopped; `catalog.catalogIoError` then tells that an I/O or format error was
// shown with IoErrorBox, and `catalog.memoryLow` that memory ran short (322 bytes or less
// free before a node; the AbortBox " NOT ENOUGH MEMORY TO READ THIS CATALOG " has been shown).
// In both cases the partly read tree is still there for the caller to discard (NewCatalog).
// onOpened runs once the file is open, before anything is read (the progress text).
// Children already under the root are freed first.
bool ReadCatalogNodes(const std::string& dosName, const std::function<void()>& onOpened = {});

// Writes the tree to dosName. The lines go to a temporary file in the same directory, which
// is flushed and renamed over dosName only when every line was written; removed entries are
// left out. True when written: `catalog.changed` is then cleared. On any failure the error is
// shown once with IoErrorBox, `catalog.catalogIoError` is set, the old file is left intact and
// `changed` keeps its value. No backup is made here (see SaveCatalogFile).
bool WriteCatalogNodes(const std::string& dosName);

// Copies the existing file dosName byte for byte to BackupName(dosName). False only when the
// copy could not be written whole: "Disk Write Error" has been shown in an AbortBox, the
// partial backup erased; the caller must then leave the catalogue file alone. A file that
// cannot be opened or read is not reported (true: the catalogue is written anyway). A backup
// name that is the catalogue file itself (CAT.BAK) makes no copy.
bool MakeBackup(const std::string& dosName);

// The catalogue name with the extension of its file-name part (after the last "\" or ":")
// replaced by "BAK"; a file name without "." gets ".BAK" appended.
std::string BackupName(const std::string& catalogName);

// What the Write command does with a name: the backup first when the file exists (a failed
// backup stops here, false), then WriteCatalogNodes. True when the catalogue was written.
bool SaveCatalogFile(const std::string& dosName);

// A stamp as read from the file, in the form kept in memory: a value from 0 to 65535 is a date
// alone and moves into the date half (time 00:00:00); other values stay as they are.
int32_t NormaliseStamp(int64_t value);
