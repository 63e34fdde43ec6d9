// Opening host files for the DOS services, and the one writer of files replaced whole.
#include "platform/files/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include <functional>
#include <map>

#include "platform/files/io_result.h"
#include "platform/run/signals.h"

namespace {
// The registry slot of each scratch file this process has made and not yet let go of.
std::map<std::string, int> scratchSlots;
}  // namespace

bool OwnerReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Opens a regular host file. Directories, devices and FIFOs are refused (a FIFO would hang the
// open); a file whose owner write bit is off is read-only, as the directory search reports it.
int OpenHostFile(const std::string& host, int flags, int& code) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st {};
  if (stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (writes && OwnerReadOnly(st))) {
      code = kAccessDenied;
      return -1;
    }
  } else if (!(flags & O_CREAT) || errno != ENOENT) {
    code = IoCodeForErrno(errno, writes);
    return -1;
  }
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    code = IoCodeForErrno(errno, writes);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    code = kAccessDenied;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string HostDirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string ScratchName() {
  static uint64_t state = 0;
  if (state == 0) {
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    state = static_cast<uint64_t>(ts.tv_nsec) ^ (static_cast<uint64_t>(ts.tv_sec) << 20) ^
            (static_cast<uint64_t>(getpid()) << 40);
  }
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string name = "DV";
  uint64_t bits = state >> 16;
  for (int i = 0; i < 6; ++i, bits /= 36) name += kChars[bits % 36];
  return name + ".$$$";
}

int MakeScratchEntry(const std::string& hostDir, const std::function<int(const std::string&)>& make,
                     std::string& hostPath) {
  // A name taken already (a leftover of an earlier run, a link someone planted) is never
  // opened: the next fresh name is tried.
  for (int attempt = 0; attempt < 64; ++attempt) {
    hostPath = JoinHostPath(hostDir, ScratchName());
    ScratchMaking making(hostPath);
    if (!making.Reserved()) break;
    const int made = make(hostPath);
    if (made >= 0) {
      scratchSlots[hostPath] = making.Made();
      return made;
    }
    if (errno != EEXIST) break;
  }
  hostPath.clear();
  return -1;
}

int CreateScratchFile(const std::string& hostDir, mode_t mode, std::string& hostPath) {
  return MakeScratchEntry(hostDir, [mode](const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  }, hostPath);
}

void ReleaseScratch(const std::string& hostPath) {
  auto it = scratchSlots.find(hostPath);
  if (it == scratchSlots.end()) return;
  UnregisterScratchPath(it->second);
  scratchSlots.erase(it);
}

void RemoveScratch(const std::string& hostPath) {
  if (hostPath.empty()) return;
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(hostPath.c_str());
  ReleaseScratch(hostPath);
}

int WriteTargetOf(const std::string& hostPath, std::string& target, mode_t& mode, bool& exists,
                  bool followLink) {
  target = hostPath;
  exists = false;
  const mode_t mask = umask(0);
  umask(mask);
  mode = 0644 & ~mask;
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) != 0) {
    if (errno != ENOENT) return IoCodeForErrno(errno, true);
  } else if (S_ISLNK(st.st_mode) && !followLink) {
    // Replaced by the new file, as a missing one would be.
  } else {
    if (S_ISLNK(st.st_mode)) {
      // The user's own link: the file it names is the one written.
      char* real = realpath(hostPath.c_str(), nullptr);
      if (real) {
        target = real;
        free(real);
      }
      if (stat(target.c_str(), &st) != 0) {
        // A link to nothing yet is replaced by the file, as it always was.
        if (errno != ENOENT && errno != ELOOP) return IoCodeForErrno(errno, true);
        target = hostPath;
        return 0;
      }
    }
    if (!S_ISREG(st.st_mode) || OwnerReadOnly(st)) return kAccessDenied;
    exists = true;
    mode = st.st_mode & 07777;
  }
  struct stat dir {};
  const std::string parent = HostDirectoryOf(target);
  if (stat(parent.c_str(), &dir) != 0) return errno == ENOENT ? kPathNotFound : IoCodeForErrno(errno, true);
  if (!S_ISDIR(dir.st_mode)) return kPathNotFound;
  // Nothing is made where no file can be made: a read-only medium is found out first.
  if (access(parent.c_str(), W_OK) != 0) return IoCodeForErrno(errno, true);
  return 0;
}

int CreateScratchFor(const std::string& target, mode_t mode, std::string& scratch, int& code) {
  int fd = CreateScratchFile(HostDirectoryOf(target), mode & 0777, scratch);
  if (fd < 0) {
    code = IoCodeForErrno(errno, true);
    scratch.clear();
    return -1;
  }
  // Made no more readable than the old file; its exact bits are given when it takes its place.
  code = 0;
  return fd;
}

int SyncDirectory(const std::string& hostDir) {
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  close(fd);
  return err;
}

int PutScratchInPlace(const std::string& scratch, const std::string& target, bool targetExists) {
  struct stat old {};
  if (targetExists && stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Through the file itself, never through whatever might have taken the scratch name.
    const int fd = open(scratch.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat mine {};
    if (fd >= 0 && fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode)) {
      // The owner first: a change of owner clears the set-id bits the mode then gives back.
      if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only the owner's own group can be kept by an ordinary user; the mode still holds.
      }
      fchmod(fd, old.st_mode & 07777);
    }
    if (fd >= 0) close(fd);
  }
  // Whatever took the target's place meanwhile (a FIFO, a directory) is not replaced.
  struct stat now {};
  if (lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode) && !S_ISLNK(now.st_mode)) {
    RemoveScratch(scratch);
    return kAccessDenied;
  }
  if (rename(scratch.c_str(), target.c_str()) != 0) {
    const int code = IoCodeForErrno(errno, true);
    RemoveScratch(scratch);
    return code;
  }
  ReleaseScratch(scratch);
  SyncDirectory(HostDirectoryOf(target));
  return 0;
}
