// DataFile: untyped files, scratch files replacing a file whole, and the write-behind thread.
#include "platform/files/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/drives/drives.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/text/dos_path.h"

// ---- DataFile ----

// The second thread of BlockWriteBehind: blocks queued in order, written one after the other.
struct DataFile::Behind {
  explicit Behind(int fd) : fd(fd) {
    // The thread takes no signals: the program's handlers run where they always have.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    worker = std::thread([this] { Work(); });
    // A new thread inherits the mask of the thread that starts it, so the caller's own mask comes
    // back only once the worker is running.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  // Work returns only when the queue is empty, so blocks still queued are written before join
  // comes back. The descriptor must stay open until then.
  ~Behind() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    worker.join();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return stopping || !queue.empty() || !erase.empty(); });
      if (!erase.empty()) {
        const std::string path = erase;
        lock.unlock();
        unlink(path.c_str());
        lock.lock();
        // Cleared only after unlink has returned: CatchUp takes an empty erase to mean that the
        // file is gone.
        erase.clear();
        changed.notify_all();
        continue;
      }
      if (queue.empty()) return;
      // The block stays at the front while it is written without the lock. Appending to a deque
      // keeps references to its elements valid, and only this thread removes blocks, so waiters
      // still count the one in progress.
      WriteBlock& block = queue.front();
      lock.unlock();
      int failure = 0;
      for (size_t done = 0; done < block.used && failure == 0;) {
        ssize_t n = write(fd, block.data.get() + done, block.used - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes counts as a failure, since done would not move and the loop
        // would never end.
        if (n <= 0) failure = n < 0 ? IoCodeForErrno(errno, true) : kDiskWriteError;
        else done += static_cast<size_t>(n);
      }
      // Only a hint to the kernel: a medium that cannot do it is flushed by Flush all the same.
      if (failure == 0) sync_file_range(fd, block.at, static_cast<off_t>(block.used), SYNC_FILE_RANGE_WRITE);
      lock.lock();
      if (failure != 0 && code == 0) code = failure;
      block.used = 0;
      spare.push_back(std::move(block));
      queue.pop_front();
      if (code != 0) {  // nothing after a failure is written
        for (WriteBlock& rest : queue) spare.push_back(std::move(rest));
        queue.clear();
      }
      changed.notify_all();
    }
  }

  // Borrowed from DataFile, which closes it after this object is gone.
  int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<WriteBlock> queue;
  // Written blocks whose buffers BlockWriteBehind hands out again instead of allocating new ones.
  std::vector<WriteBlock> spare;
  std::string erase;  // a host file to erase before anything else
  // The first failure as a DOS I/O code. It stays set for the life of this object, and
  // BlockWriteBehind queues nothing more once it is.
  int code = 0;
  bool stopping = false;
  std::thread worker;
};

DataFile::DataFile() = default;

DataFile::~DataFile() {
  // The worker writes to fd_, so it has to finish before the descriptor is closed.
  behind_.reset();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (scratch_) RemoveScratch(hostPath_);
}

// Lets the worker finish its queue and joins it. Its failure code is lost with it, so a caller
// that wants the code calls CatchUp first, as Close does.
void DataFile::StopBehind() { behind_.reset(); }

void DataFile::CatchUp() {
  if (!behind_) return;
  std::unique_lock<std::mutex> lock(behind_->mutex);
  // This ends after a failure too, because the worker then empties the queue itself.
  behind_->changed.wait(lock, [this] { return behind_->queue.empty() && behind_->erase.empty(); });
  if (behind_->code != 0) SetIoResult(behind_->code);
}

void DataFile::EraseBehind(const std::string& dosName) {
  if (!ReadyForUse()) return;
  std::string host;
  if (!HostFor(dosName, host)) return;
  if (!behind_) behind_ = std::make_unique<Behind>(fd_);
  {
    std::lock_guard<std::mutex> lock(behind_->mutex);
    behind_->erase = host;
  }
  behind_->changed.notify_all();
}

// Hands the block to the worker and gives the caller another buffer in exchange. used is zeroed
// before any check, so a refused block comes back empty and its bytes are dropped.
void DataFile::BlockWriteBehind(WriteBlock& block) {
  const size_t count = block.used;
  block.used = 0;
  if (!ReadyForUse()) return;
  if (readOnly_ || source_) {
    SetIoResult(kAccessDenied);
    return;
  }
  if (int fault = TakeWriteFault()) {
    SetIoResult(fault);
    return;
  }
  if (!behind_) behind_ = std::make_unique<Behind>(fd_);
  std::unique_lock<std::mutex> lock(behind_->mutex);
  // One block written, one waiting: the caller never runs further ahead than that.
  behind_->changed.wait(lock, [this] { return behind_->queue.size() < 2 || behind_->code != 0; });
  if (behind_->code != 0) {
    SetIoResult(behind_->code);
    return;
  }
  // With blocks of one size at most three buffers go round: one being written, one waiting, one
  // with the caller. By the time a third block may be queued, the first is back in spare.
  WriteBlock next;
  if (!behind_->spare.empty()) {
    next = std::move(behind_->spare.back());
    behind_->spare.pop_back();
  }
  if (next.capacity < block.capacity) next = WriteBlock(block.capacity);
  block.used = count;
  // The worker writes at the descriptor's own offset; at only tells sync_file_range which range to
  // start flushing. A block of 4096 bytes handed over at position 8192 gets at 8192, and position_
  // becomes 12288 before the bytes are written.
  block.at = position_;
  behind_->queue.push_back(std::move(block));
  block = std::move(next);
  block.used = 0;
  position_ += static_cast<int64_t>(count);
  lock.unlock();
  behind_->changed.notify_all();
}

// Runs even while a code is pending. Queued blocks go to the old file before it is closed, and a
// scratch file not committed is removed while hostPath_ still names it.
void DataFile::Assign(const std::string& dosName) {
  StopBehind();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (scratch_) RemoveScratch(hostPath_);
  scratch_ = false;
  source_.reset();
  dosName_ = dosName;
}

void DataFile::ResetReadOnlyIn(VolumeReader& reader, VolumeDirectory& dir, const VolumeEntry& entry) {
  if (IoPending()) return;
  Assign(entry.name);
  int code = 0;
  source_ = reader.OpenFile(dir, entry, code);
  if (!source_) {
    // A reader that gives neither a file nor a code must still leave a failure pending.
    SetIoResult(code != 0 ? code : kFileNotFound);
    return;
  }
  position_ = 0;
  readOnly_ = true;
}

// Whatever was open is closed first, so a failed opening leaves the file closed. flags matter only
// for a host file; the read-only road goes through OpenDriveFile and leaves fd_ at -1.
void DataFile::Open(int flags, bool readOnly) {
  if (IoPending()) return;
  StopBehind();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  source_.reset();
  // A file is read through its drive's source, whatever the medium; a write needs a host file.
  if (readOnly) {
    int code = 0;
    source_ = OpenDriveFile(dosName_, code);
    if (!source_) {
      SetIoResult(code);
      return;
    }
    position_ = 0;
    readOnly_ = true;
    return;
  }
  if (!HostFor(dosName_, hostPath_)) return;
  int code = 0;
  fd_ = OpenHostFile(hostPath_, flags, code);
  if (fd_ < 0) {
    SetIoResult(code);
    return;
  }
  position_ = 0;
  readOnly_ = readOnly;
}

void DataFile::ResetReadOnly() { Open(O_RDONLY, true); }
void DataFile::Reset() { Open(O_RDWR, false); }
void DataFile::Rewrite() { Open(O_RDWR | O_CREAT | O_TRUNC, false); }

std::string DataFile::RewriteScratch(const std::string& targetDosName, bool followLink) {
  if (IoPending()) return std::string();
  Assign(std::string());
  std::string host;
  if (!HostFor(targetDosName, host)) return std::string();
  mode_t mode = 0;
  int code = WriteTargetOf(host, scratchTarget_, mode, scratchTargetExists_, followLink);
  std::string scratch;
  if (code == 0) fd_ = CreateScratchFor(scratchTarget_, mode, scratch, code);
  if (code != 0) {
    SetIoResult(code);
    return std::string();
  }
  // Set only once the scratch file exists, so a failure above leaves nothing for Assign or the
  // destructor to remove.
  scratch_ = true;
  hostPath_ = scratch;
  position_ = 0;
  readOnly_ = false;
  // The same directory, by the DOS name the scratch file has as it stands.
  dosName_ = std::string(SplitDosPath(targetDosName).Folder()) + scratch.substr(scratch.rfind('/') + 1);
  return dosName_;
}

// The file may already have been closed by the caller; then only the renaming is left to do.
void DataFile::CommitScratch() {
  if (!scratch_) {
    if (!IoPending()) SetIoResult(kFileNotOpen);
    return;
  }
  if (fd_ >= 0) {
    Flush();
    Close();
  }
  // Any failure so far, from an earlier write, Flush or Close, is still pending here and sends the
  // scratch file to DiscardScratch instead of over the target.
  if (!IoPending()) {
    // Put in place or removed: either way it is no longer this file's to remove.
    scratch_ = false;
    if (int code = PutScratchInPlace(hostPath_, scratchTarget_, scratchTargetExists_)) SetIoResult(code);
    return;
  }
  DiscardScratch();
}

void DataFile::DiscardScratch() {
  StopBehind();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (scratch_) RemoveScratch(hostPath_);
  scratch_ = false;
}

// Unlike reading and writing, this goes on while a code is pending, so the descriptor is released
// after a failure as well.
void DataFile::Close() {
  CatchUp();
  StopBehind();
  if (source_) {
    source_.reset();
    position_ = 0;
    return;
  }
  if (fd_ < 0) {
    if (!IoPending()) SetIoResult(kFileNotOpen);
    return;
  }
  int result = close(fd_);
  int err = errno;
  // Given up whatever close returned: Linux frees the descriptor even when close reports an error,
  // and a second close could hit another file.
  fd_ = -1;
  position_ = 0;
  if (result != 0 && !readOnly_) SetIoResult(IoCodeForErrno(err, true));
}

bool DataFile::ReadyForUse() {
  if (IoPending()) return false;
  if (fd_ < 0 && !source_) {
    SetIoResult(kFileNotOpen);
    return false;
  }
  return true;
}

size_t DataFile::BlockRead(void* buffer, size_t count) {
  if (!ReadyForUse()) return 0;
  if (source_) {
    size_t got = 0;
    if (int code = source_->Read(buffer, count, got)) SetIoResult(code);
    position_ += static_cast<int64_t>(got);
    return got;
  }
  // read may give less than asked before the end, so only a count of 0 ends the loop early.
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetIoResult(IoCodeForErrno(errno, false));
      break;
    }
    if (n == 0) break;  // the end: a short read, not an error
    done += static_cast<size_t>(n);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

size_t DataFile::BlockWrite(const void* buffer, size_t count) {
  if (!ReadyForUse()) return 0;
  // Both ways of opening a source_ set readOnly_, so such a file never gets as far as write with
  // fd_ at -1.
  if (readOnly_) {
    SetIoResult(kAccessDenied);
    return 0;
  }
  if (int fault = TakeWriteFault()) {
    SetIoResult(fault);
    return 0;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetIoResult(IoCodeForErrno(errno, true));
      break;
    }
    if (n == 0) {
      SetIoResult(kDiskWriteError);
      break;
    }
    done += static_cast<size_t>(n);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

void DataFile::Seek(int64_t position) {
  if (!ReadyForUse()) return;
  if (source_) {
    // position_ moves only when the seek succeeded, here and for a host file.
    if (int code = source_->Seek(position)) SetIoResult(code); else position_ = position;
    return;
  }
  if (position < 0 || lseek(fd_, position, SEEK_SET) < 0) {
    SetIoResult(kDiskReadError);
    return;
  }
  position_ = position;
}

int64_t DataFile::FileSize() {
  if (!ReadyForUse()) return 0;
  if (source_) {
    int64_t bytes = 0;
    if (int code = source_->Size(bytes)) SetIoResult(code);
    return bytes;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    SetIoResult(kDiskReadError);
    return 0;
  }
  return st.st_size;
}

void DataFile::Flush() {
  if (!ReadyForUse()) return;
  // fsync covers only what has already been written, so the worker must finish first; its failure
  // is then caught by the second IoPending check.
  CatchUp();
  if (IoPending()) return;
  if (!readOnly_ && fd_ >= 0 && fsync(fd_) != 0) SetIoResult(IoCodeForErrno(errno, true));
}
