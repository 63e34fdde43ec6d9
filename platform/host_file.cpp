#include "platform/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_paths.h"
#include "platform/io_result.h"

// Host path of a DOS name; on failure the code is left pending.
bool HostFor(const std::string& dosName, std::string& host, bool* exists) {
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
