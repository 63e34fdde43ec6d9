#pragma once
// DataFile: an untyped DOS file on a host file or a file of a volume reader, with its
// write-behind blocks.
// Names are DOS paths ("A:\DIR\FILE.EXT", "FILE.EXT" in the current directory of the current
// drive), resolved through the drive map; names match without regard to case and aliases are
// accepted. Every operation sets the pending I/O result and does nothing while one is pending.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/drives/volume_reader.h"

// A block of bytes for DataFile::BlockWriteBehind: room for capacity bytes, used of them filled.
struct WriteBlock {
  explicit WriteBlock(size_t room = 0) : data(room ? new char[room] : nullptr), capacity(room) {}
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t used = 0;
  int64_t at = 0;  // where in the file it goes (set when it is handed over)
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
  // not committed is removed by DiscardScratch, Assign or the destructor. followLink false: a
  // link at the name is replaced by the new file, and what it names is left alone.
  std::string RewriteScratch(const std::string& targetDosName, bool followLink = true);
  // Flushes the scratch file to the medium, closes it and renames it over its target (owner
  // and permission bits kept; the directory flushed). On failure the code is pending, the
  // scratch file is gone and the target is as it was.
  void CommitScratch();
  void DiscardScratch();
  void Close();
  bool IsOpen() const { return fd_ >= 0 || source_ != nullptr; }
  // Whether the file, open for reading, may be read on another thread (a host file, whose reads
  // touch no state of its drive): that thread's own pending code then tells its failures.
  bool ReadsAlone() const { return source_ ? source_->ReadsAlone() : fd_ >= 0; }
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
