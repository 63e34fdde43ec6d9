#pragma once
// DOS file services on host files. Names are DOS paths ("A:\DIR\FILE.EXT", "FILE.EXT" in the
// current directory of the current drive), resolved through the drive map; names match without
// regard to case and aliases are accepted. Every operation sets the pending I/O result and does
// nothing while one is pending.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/volume_reader.h"

// A block of bytes for DataFile::BlockWriteBehind: room for capacity bytes, used of them filled.
struct WriteBlock {
  explicit WriteBlock(size_t room = 0) : data(room ? new char[room] : nullptr), capacity(room) {}
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t used = 0;
  int64_t at = 0;  // where in the file it goes (set when it is handed over)
};

// A text file read and written the DOS way: lines end in CR LF when written; reading accepts
// CR LF, LF or CR, and stops at the end-of-file mark 0x1A.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::string& dosName);
  void Reset();    // open for reading
  void Rewrite();  // create or truncate, for writing
  // For writing a file that is replaced whole: the lines go to a scratch file beside it
  // (see DataFile::RewriteScratch), which Close flushes to the medium and renames over the
  // file when every line was written. A write that failed (a code pending at Close), or a file
  // never closed, leaves the old file as it was and no scratch file behind.
  void RewriteWhole();
  void Append();   // open for writing at the end
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Reads characters up to the end of the line (not past it), at most maxLen kept, the rest of
  // the line up to the line end is left for the next read (as Read of a string does).
  std::string ReadString(size_t maxLen);
  // Reads a whole line into a string of at most maxLen characters and moves past the line end.
  std::string ReadLine(size_t maxLen);
  // Moves past the rest of the line and its end (ReadLn without variables).
  void SkipLine();
  // Reads one character (line ends are characters too); 26 at the end of the file.
  uint8_t ReadChar();
  // Reads a number: skips blanks, tabs and line ends, takes characters up to the next blank or
  // control character. A malformed number (or one beyond 32 bits signed; "$" takes hex digits)
  // leaves 106 pending and gives 0. At the end: 0, no error.
  int64_t ReadInteger();
  double ReadReal();
  bool Eof();  // at the end of the file (or at the 0x1A mark)
  bool Eoln();

  void Write(const std::string& text);
  void WriteLine(const std::string& text);  // text + CR LF

 private:
  // False while a code is pending, or when the file is not open (103 is then left pending).
  bool ReadyForUse();
  int Peek();
  int Get();
  bool ReadReady();
  bool WriteReady();
  bool ReadToken(std::string& token);
  void Open(const char* mode);
  void DropScratch();
  std::string hostPath_;
  std::string dosName_;
  FILE* file_ = nullptr;
  bool writing_ = false;
  bool eofMark_ = false;
  std::string scratch_;  // RewriteWhole: the scratch file written, and what it replaces
  std::string target_;
  bool targetExists_ = false;
};

// An untyped file of bytes.
class DataFile {
 public:
  DataFile();
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  void Assign(const std::string& dosName);
  void ResetReadOnly();  // open an existing file for reading only
  // Opens for reading only a file the volume reader listed in dir (what the archive readers of
  // the scan read), relative to the directory instead of by its path.
  void ResetReadOnlyIn(VolumeReader& reader, VolumeDirectory& dir, const VolumeEntry& entry);
  void Reset();          // open an existing file for reading and writing
  void Rewrite();        // create or truncate
  // Opens for writing a new scratch file that is to replace the file targetDosName whole: of a
  // name no file has, created beside the file it replaces (so the rename stays on one medium;
  // beside the linked file when the name is the user's link), never through a link, no more
  // readable than that file. A directory, FIFO or device at the name is refused (5), never
  // replaced, as is a read-only file. Its DOS name beside targetDosName is given back ("" when
  // none could be made: the code is pending). CommitScratch puts it in place; a scratch file
  // not committed is removed by DiscardScratch, Assign or the destructor.
  std::string RewriteScratch(const std::string& targetDosName);
  // Flushes the scratch file to the medium, closes it and renames it over its target (owner
  // and permission bits kept; the directory flushed). On failure the code is pending, the
  // scratch file is gone and the target is as it was.
  void CommitScratch();
  void DiscardScratch();
  void Close();
  bool IsOpen() const { return fd_ >= 0 || source_ != nullptr; }
  // Reads up to count bytes; the number read is returned (less at the end, no error then).
  size_t BlockRead(void* buffer, size_t count);
  size_t BlockWrite(const void* buffer, size_t count);
  void Seek(int64_t position);
  int64_t FilePos() const { return position_; }
  int64_t FileSize();
  // Flushes to the medium (fsync), so a rename after it never exposes a half-written file.
  void Flush();
  // Writes a block behind the caller: a second thread writes it (and starts its flush) while
  // the caller fills the next. The block's bytes are taken; block comes back empty, with the
  // same room. A failure is left pending at a later BlockWriteBehind, at Flush or at Close; a
  // write fault of the tests is taken here, in the order of the calls.
  void BlockWriteBehind(WriteBlock& block);
  // Erases the file dosName on the second thread of BlockWriteBehind, before its first block
  // (a large file takes a while to free); Flush and Close wait for it.
  void EraseBehind(const std::string& dosName);

 private:
  struct Behind;
  // Waits until every block handed behind is written; the first failure is left pending.
  void CatchUp();
  void StopBehind();
  // False while a code is pending, or when the file is not open (103 is then left pending).
  bool ReadyForUse();
  void Open(int flags, bool readOnly);
  std::string hostPath_;
  std::string dosName_;
  int fd_ = -1;
  std::unique_ptr<VolumeFile> source_;  // a file of a volume reader, in place of fd_
  int64_t position_ = 0;
  bool readOnly_ = false;
  std::unique_ptr<Behind> behind_;
  std::string scratchTarget_;  // RewriteScratch: the host file the scratch file replaces
  bool scratchTargetExists_ = false;
  bool scratch_ = false;
};

// Erases a file; renames a file (an existing target is replaced).
void EraseFile(const std::string& dosName);
// Erases a scratch file the program made itself, whatever its mode; no code is left pending.
void DiscardScratchFile(const std::string& dosName);
// Erases the one directory entry a user named by its full path, as DOS erases it: each
// directory on the way is entered as the directory it is, never through a link into another
// place (3 when one is a link, or no directory); a link at the name is removed itself and never
// followed; a directory (and the drive's root) is refused (5), as is a file the owner may not
// write; a name with a "." or ".." part is refused (3), so the file erased is always the one
// the name spells.
void EraseNamedFile(const std::string& dosName);
void RenameFile(const std::string& oldDosName, const std::string& newDosName);

// What BackupFile did.
enum class BackupOutcome {
  kMade,     // the backup is the file as it was
  kNotMade,  // the file could not be opened or read, or no backup could be started: none made
  kFailed,   // the copy could not be written whole: the old backup is as it was
};
// Makes backupDosName hold what dosName holds now, and touches neither until the backup is
// whole: a hard link of the file under a scratch name beside the backup, renamed over it (no
// byte copied); where the medium allows no hard links, one copy in large blocks to a scratch
// file, flushed and renamed. A link at the file's name is backed up as the file it names; a
// link at the backup's name is replaced, never followed. Leaves no code pending. With
// replaced, the backup that was there is not freed by the rename but kept under a scratch name
// (given back there, "" when none) for the caller to erase when it has time.
BackupOutcome BackupFile(const std::string& dosName, const std::string& backupDosName,
                         std::string* replaced = nullptr);
// Gives target the permission bits of source (keeping it writable by its owner, so it can be
// replaced next time), so a copy is no more readable than its original;
// silent when either is missing.
void CopyFileMode(const std::string& sourceDosName, const std::string& targetDosName);
// The code a whole-file write of dosName (RewriteScratch, RewriteWhole) would be refused with,
// found before anything is made: a directory, FIFO, device or read-only file at the name, a
// missing directory, a medium that cannot be written; 0 when the write may go ahead. With
// asBackup, a link at the name counts as a file, as does a read-only file (a backup replaces
// them both, never following the link). Does not touch the pending result.
int WriteRefusal(const std::string& dosName, bool asBackup = false);
// True when the file exists (does not touch the pending result).
bool FileExists(const std::string& dosName);
