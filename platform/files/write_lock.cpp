// The advisory lock that lets one program at a time replace a file in a directory.
#include "platform/files/write_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/files/dos_paths.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"

namespace {

int waitMilliseconds = 2000;

// The directories this process holds locked: a lock taken again inside a write (the
// definitions file's directory is often the catalogue's) only counts up.
struct HeldLock {
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  int count = 0;
};
std::vector<HeldLock> held;

void SleepMilliseconds(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace

void SetWriteLockWait(int milliseconds) { waitMilliseconds = milliseconds; }
int WriteLockWait() { return waitMilliseconds; }

WriteLock::WriteLock(const std::string& dosName) {
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) {
    code_ = path.code;
    return;
  }
  std::string target;
  mode_t mode = 0;
  bool exists = false;
  WriteTargetOf(path.host, target, mode, exists);  // its refusals are the write's to give
  const std::string dir = HostDirectoryOf(target);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    code_ = fd < 0 ? IoCodeForErrno(errno, true) : kAccessDenied;
    if (fd >= 0) close(fd);
    return;
  }
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].count > 0 && held[i].dev == st.st_dev && held[i].ino == st.st_ino) {
      close(fd);
      ++held[i].count;
      slot_ = static_cast<int>(i);
      return;
    }
  }
  // Polled rather than waited on, so a writer that never ends cannot hold this one for ever.
  constexpr int kStep = 20;
  for (int waited = 0;; waited += kStep) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMilliseconds) {
      close(fd);
      code_ = kAccessDenied;
      return;
    }
    SleepMilliseconds(kStep);
  }
  HeldLock lock{st.st_dev, st.st_ino, fd, 1};
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i].count == 0) {
      held[i] = lock;
      slot_ = static_cast<int>(i);
      return;
    }
  }
  held.push_back(lock);
  slot_ = static_cast<int>(held.size() - 1);
}

WriteLock::~WriteLock() {
  if (slot_ < 0) return;
  HeldLock& lock = held[static_cast<size_t>(slot_)];
  if (--lock.count > 0) return;
  close(lock.fd);  // lets go of the lock
  lock.fd = -1;
}
