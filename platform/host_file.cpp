/*
 * Turns DOS names into host paths and opens or creates the host files behind them. HostFor leaves
 * its failure pending as the I/O result, OpenHostFile hands a code back to its caller, and
 * CreateScratchFile leaves the reason in errno. Scratch names come from a generator whose state
 * lasts as long as the process.
 */
#include "platform/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/dos_paths.h"
#include "platform/io_result.h"

// Host path of a DOS name; on failure the code is left pending.
bool HostFor(const std::string& dosName, std::string& host, bool* exists) {
  // A name that resolves but has no file yet is a success; only exists tells the two apart.
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) {
    SetIoResult(path.code);
    return false;
  }
  host = path.host;
  if (exists) *exists = path.exists;
  return true;
}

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
  // The path may have changed since stat, so O_NONBLOCK keeps a FIFO from hanging the open and
  // fstat checks what was really opened. The flag is cleared again for ordinary use.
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
  // The low bits of such a generator vary least, so they are dropped. Six base-36 digits after
  // "DV" make eight characters, which fits a DOS 8.3 name.
  uint64_t bits = state >> 16;
  for (int i = 0; i < 6; ++i, bits /= 36) name += kChars[bits % 36];
  return name + ".$$$";
}

int CreateScratchFile(const std::string& hostDir, mode_t mode, std::string& hostPath) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    hostPath = JoinHostPath(hostDir, ScratchName());
    int fd = open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    // O_EXCL makes a taken name fail with EEXIST, the one error worth another name.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}
