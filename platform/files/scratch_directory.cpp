// Private scratch directories for the tools, removed with everything they hold.
#include "platform/files/scratch_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/files/dos_paths.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/run/signals.h"

namespace {

// Deeper than any tool makes for one member; a tree deeper still is left where it is rather
// than holding a descriptor a level.
constexpr int kDeepestLevel = 256;

std::vector<std::string> NamesIn(int dirFd) {
  std::vector<std::string> names;
  const int fd = dup(dirFd);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Empties the directory: files and links unlinked, directories emptied the same way (opened
// without following a link) and removed.
void RemoveContents(int dirFd, int level) {
  for (const std::string& name : NamesIn(dirFd)) {
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (level >= kDeepestLevel) continue;
      const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      RemoveContents(sub, level + 1);
      close(sub);
      unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(dirFd, name.c_str(), 0);
    }
  }
}

}  // namespace

ScratchDirectory::~ScratchDirectory() { Remove(); }

bool ScratchDirectory::Create(const std::string& dosDir) {
  if (IoPending() || parentFd_ >= 0) return false;
  const std::string dir = dosDir.empty() ? "." : dosDir;
  const ResolvedPath path = ResolveDosPath(dir);
  if (path.code != 0 || !path.exists) {
    SetIoResult(path.code != 0 ? path.code : kPathNotFound);
    return false;
  }
  const int parent = open(path.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) {
    SetIoResult(errno == ENOTDIR || errno == ENOENT ? kPathNotFound : IoCodeForErrno(errno, true));
    return false;
  }
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string name = ScratchName();
    ScratchMaking making(parent, name);
    if (!making.Reserved()) break;
    if (mkdirat(parent, name.c_str(), 0700) == 0) {
      parentFd_ = parent;
      hostName_ = name;
      hostPath_ = path.host + (path.host.empty() || path.host.back() == '/' ? "" : "/") + name;
      claim_ = making.Made();
      const std::string full = FullDosPath(dir);
      dosPath_ = full + (full.empty() || full.back() == '\\' ? "" : "\\") + name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  SetIoResult(IoCodeForErrno(errno, true));
  close(parent);
  return false;
}

void ScratchDirectory::Remove() {
  if (parentFd_ < 0) return;
  const int dir = openat(parentFd_, hostName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    RemoveContents(dir, 1);
    close(dir);
    unlinkat(parentFd_, hostName_.c_str(), AT_REMOVEDIR);
  }
  // Claimed until gone (a signal meanwhile finishes the removal), and let go before the
  // descriptor the claim names is closed.
  UnregisterScratchPath(claim_);
  claim_ = -1;
  close(parentFd_);
  parentFd_ = -1;
  hostName_.clear();
  hostPath_.clear();
  dosPath_.clear();
}
