#pragma once
// The catalogue file: one text line a node, depth first, flags for the structure, CR LF line
// ends, code page 437. Reading and writing work on the one catalogue (`catalog`).
#include <cstdint>
#include <functional>
#include <string>

// What a read of the catalogue file did. It shows nothing: the caller reports it.
struct CatalogReadResult {
  bool opened = false;     // false: the file could not be opened and the tree is as it was
  int ioCode = 0;          // the I/O or format code (106) that stopped the reading, 0 for none
  int openCode = 0;        // not opened: why (2 no such file, 5 not a file that can be read)
  bool memoryLow = false;  // the reading stopped at the memory guard
  uint64_t nodesRead = 0;
  explicit operator bool() const { return opened; }
};

// How node lines are read: by the fast road, which parses a line that the read buffer holds
// whole and well formed in place and leaves any other to the careful road, which reads
// character by character; or by the careful road alone, to check the fast one against it.
enum class NodeLineRoads : uint8_t { kFastFirst, kCarefulOnly };

// Reads the file dosName into `catalog`: the root's children, recursively, in file order.
// A file that cannot be opened is not read (its pending code is taken into openCode). Otherwise
// the reading goes on until the end, an I/O or format error, or memory running short (322
// bytes or less free before a node). A file that ends before its tree does (in the middle of a node line, or
// where a flag promised a node or a comment) or goes on after it is damaged: the format error
// (106). An empty file is an empty catalogue. `catalog.catalogIoError` and `catalog.memoryLow`
// say what stopped it, and the partly read tree is still there for the caller to discard
// (NewCatalog). Children already
// under the root are freed first. onOpened runs once the file is open, before anything is
// read; progress every 1024 nodes with the number read so far (the caller's memory figure).
// Either road reads a file into the same tree and stops on the same error.
CatalogReadResult ReadCatalogNodes(const std::string& dosName,
                                   const std::function<void()>& onOpened = {},
                                   const std::function<void(uint64_t)>& progress = {},
                                   NodeLineRoads roads = NodeLineRoads::kFastFirst);

// What a write of the catalogue file did. It shows nothing: the caller reports it.
struct CatalogWriteResult {
  bool written = false;
  bool backupFailed = false;  // the backup copy could not be written whole; nothing else was done
  int ioCode = 0;             // the code that stopped the writing of the catalogue, 0 for none
  explicit operator bool() const { return written; }
};

// Writes the tree to dosName. The lines go to a scratch file of a name of its own in the same
// directory, which is flushed and renamed over dosName only when every line was written (the
// directory then flushed too); removed entries are left out. When written, `catalog.changed` is cleared. On any failure the scratch file is
// gone, the old file is left intact, `catalog.catalogIoError` is set and `changed` keeps its
// value. No backup is made here (see SaveCatalogFile).
CatalogWriteResult WriteCatalogNodes(const std::string& dosName);

// Makes BackupName(dosName) hold the existing file dosName byte for byte: the file itself under
// that name by a hard link where the medium allows one, else one copy in large blocks; the old
// backup stays until the new one is whole. False only when the copy could not be written
// whole: the partial copy is erased and `catalog.catalogIoError` set; the caller must then
// leave the catalogue file alone. A file that cannot be opened or
// read is not reported (true: the catalogue is written anyway). A backup name that is the
// catalogue file itself (CAT.BAK) makes no copy.
// With replaced, the backup it replaces is kept under a scratch name given back there, for the
// caller to erase (SaveCatalogFile erases it while the new catalogue is written).
bool MakeBackup(const std::string& dosName, std::string* replaced = nullptr);

// The catalogue name with the extension of its file-name part (after the last "\" or ":")
// replaced by "BAK"; a file name without "." gets ".BAK" appended.
std::string BackupName(const std::string& catalogName);

// What the Write command does with a name: the backup first when the file exists (a failed
// backup stops here: backupFailed), then WriteCatalogNodes.
CatalogWriteResult SaveCatalogFile(const std::string& dosName);

// A stamp as read from the file, in the form kept in memory: a value from 0 to 65535 is a date
// alone and moves into the date half (time 00:00:00); other values stay as they are.
int32_t NormaliseStamp(int64_t value);
