// Erasing the one directory entry a full DOS path names, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/dos_paths.h"
#include "platform/files/file_services.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/text/dos_path.h"

namespace {

// Whether the name spells one place part by part: no "." or ".." part, which the path
// resolution would fold away before anything on the way was looked at.
bool SpellsOnePlace(const std::string& dosName) {
  bool one = true;
  ForEachDosPathPart(dosName, [&one](std::string_view part) { one = one && part != "." && part != ".."; });
  return one;
}

}  // namespace

void EraseNamedFile(const std::string& dosName) {
  if (IoPending()) return;
  if (!SpellsOnePlace(dosName)) {
    SetIoResult(kPathNotFound);
    return;
  }
  const ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) {
    SetIoResult(path.code);
    return;
  }
  if (path.parts.empty()) {
    SetIoResult(kAccessDenied);  // the root directory
    return;
  }
  if (!path.exists) {
    SetIoResult(kFileNotFound);
    return;
  }
  // The walk again by the host names found, each directory opened without following a link,
  // and the last part erased relative to the directory that holds it.
  int dirFd = open(path.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    SetIoResult(kDriveNotReady);
    return;
  }
  for (size_t i = 0; i + 1 < path.parts.size(); ++i) {
    const int next = openat(dirFd, path.parts[i].host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dirFd);
    if (next < 0) {
      SetIoResult(kPathNotFound);
      return;
    }
    dirFd = next;
  }
  const std::string& name = path.parts.back().host;
  struct stat st {};
  int code = 0;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) code = IoCodeForErrno(errno, true);
  else if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && OwnerReadOnly(st))) code = kAccessDenied;
  else if (unlinkat(dirFd, name.c_str(), 0) != 0) code = IoCodeForErrno(errno, true);
  close(dirFd);
  if (code != 0) SetIoResult(code);
}
