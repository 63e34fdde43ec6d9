// What a host directory entry is reported as: attributes, size and packed time.
#include "platform/files/host_entries.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/files/dir_search.h"
#include "platform/run/clock.h"

namespace {
uint64_t calls = 0;
}  // namespace

namespace hostcalls {
uint64_t Count() { return calls; }
int OpenAt(int dirFd, const char* name, int flags) {
  ++calls;
  return openat(dirFd, name, flags);
}
int Fstat(int fd, struct stat* st) {
  ++calls;
  return fstat(fd, st);
}
int FstatAt(int dirFd, const char* name, struct stat* st, int flags) {
  ++calls;
  return fstatat(dirFd, name, st, flags);
}
long GetDents(int fd, void* buffer, size_t size) {
  ++calls;
  return syscall(SYS_getdents64, fd, buffer, size);
}
int Close(int fd) {
  ++calls;
  return close(fd);
}
}  // namespace hostcalls

bool DescribeHostEntry(int dirFd, const char* host, dev_t rootDev, HostEntryInfo& info) {
  struct stat st {};
  if (hostcalls::FstatAt(dirFd, host, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  uint8_t attr = host[0] == '.' ? attrs::kHidden : 0;
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (hostcalls::FstatAt(dirFd, host, &target, 0) == 0 && S_ISREG(target.st_mode)) {
      st = target;  // a link to a file stands for the file
    } else {
      // Links to directories and dangling links are never followed: no loops, no second copies.
      info.attr = attr | attrs::kSystem;
      info.size = 0;
      info.time = PackHostTime(st.st_mtim.tv_sec);
      return true;
    }
  }
  if ((st.st_mode & S_IWUSR) == 0) attr |= attrs::kReadOnly;
  info.size = 0;
  if (S_ISREG(st.st_mode)) {
    attr |= attrs::kArchive;
    info.size = st.st_size;
  } else if (S_ISDIR(st.st_mode)) {
    // A mount point below the root is another medium: reported, never entered.
    attr |= st.st_dev == rootDev ? attrs::kDirectory : attrs::kSystem;
  } else {
    attr |= attrs::kSystem;
  }
  info.attr = attr;
  info.time = PackHostTime(st.st_mtim.tv_sec);
  return true;
}
