#pragma once
// The catalogue file: one text line a node, depth first, flags for the structure, CR LF line
// ends, code page 437. Reading and writing work on the one catalogue (`catalog`).
#include <cstdint>
#include <functional>
#include <string>

// What became of the real names in the catalogue's companion file (see companion_file.h) as
// the catalogue was read.
enum class RealNamesRead : uint8_t {
  kNone,        // no companion (a catalogue of the DOS program has none), or the read failed
  kUsed,        // every real name it holds is on its entry
  kChanged,     // it names another catalogue: this one was changed since, or written elsewhere
  kDamaged,     // it is not whole or not as it was written
  kUnreadable,  // it could not be read
};

// What a read of the catalogue file did. It shows nothing: the caller reports it.
struct CatalogReadResult {
  bool opened = false;     // false: the file could not be opened and the tree is as it was
  int ioCode = 0;          // the I/O or format code (106) that stopped the reading, 0 for none
  int openCode = 0;        // not opened: why (2 no such file, 5 not a file that can be read)
  bool memoryLow = false;  // the reading stopped at the memory guard
  uint64_t nodesRead = 0;
  // The file's size and XXH3 64-bit hash, taken as its bytes were read; hashed says they are
  // of the whole file (a read that stopped early, or at an end-of-file mark with no companion
  // to check, leaves the rest unread).
  bool hashed = false;
  uint64_t fileBytes = 0;
  uint64_t fileHash = 0;
  RealNamesRead realNames = RealNamesRead::kNone;
  explicit operator bool() const { return opened; }
};

// How node lines are read: by the fast road, which parses a line that the read buffer holds
// whole and well formed in place and leaves any other to the careful road, which reads
// character by character; or by the careful road alone, to check the fast one against it.
enum class NodeLineRoads : uint8_t { kFastFirst, kCarefulOnly };

// Reads the file dosName into `catalog`: the root's children, recursively, in file order, and
// then the real names of its companion file when it names exactly the file read; a companion
// that does not, or is damaged, is not used at all and never stops the reading.
// A file that cannot be opened is not read (its pending code is taken into openCode). Otherwise the reading
// goes on until the end, an I/O or format error, or memory running short (322 bytes or less
// free before a node). A file that ends before its tree does (in the middle of a node line, or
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
  // The catalogue has real names, but its name leaves it no companion file (X.LFL).
  bool realNamesNotKept = false;
  // The size and XXH3 64-bit hash of the file written.
  uint64_t fileBytes = 0;
  uint64_t fileHash = 0;
  explicit operator bool() const { return written; }
};

// Writes the tree to dosName, and the real names of its nodes to its companion file. The lines
// go to a scratch file of a name of its own in the same directory, the companion's (when the
// tree has real names) to another once the catalogue's bytes are known; both are flushed, and
// only when both were written whole are they renamed over dosName and the companion, in that
// order (the directory then flushed too); removed entries are left out. A tree without real
// names removes a companion left from before, once the catalogue is in place. When written,
// `catalog.changed` is cleared. On any failure no scratch file is left, `catalog.catalogIoError`
// is set and `changed` keeps its value, and the old files are intact (but where the companion
// alone could not be renamed after the catalogue was: its old one then names another catalogue
// and is not used). No backup is made here (see SaveCatalogFile).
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

// MakeBackup, with the backup of the catalogue's companion file beside it made by the same
// step: the companion of BackupName(dosName) then holds the companion of dosName as it is now,
// or is removed when dosName has none (it belonged to the backup replaced). The companion's is
// made first and a stale one removed last, so a backup never stands beside a companion of
// its own that is gone: between the two steps its companion names another catalogue, and is
// not used. False when either copy could not be written whole (replaced is then empty).
bool MakeBackups(const std::string& dosName, std::string* replaced);

// What the Write command does with a name, under the lock of its directory: the backups
// first when the file exists, the catalogue's and its companion's (a failed backup stops
// here: backupFailed), then WriteCatalogNodes.
CatalogWriteResult SaveCatalogFile(const std::string& dosName);

// A stamp as read from the file, in the form kept in memory: a value from 0 to 65535 is a date
// alone and moves into the date half (time 00:00:00); other values stay as they are.
int32_t NormaliseStamp(int64_t value);
