// Private scratch directories for the tools, removed with everything they hold.
#include "platform/files/scratch_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  // The copy shares its place with the descriptor: a directory listed before is listed anew.
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// A folder of the directory (st: its own status, not followed through a link) opened up to its
// owner, so it can be listed, entered and emptied: a tool may have given it mode 000.
void OpenUp(int dirFd, const std::string& name, const struct stat& st) {
  if ((st.st_mode & S_IRWXU) != S_IRWXU) fchmodat(dirFd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, 0);
}

// Empties the directory: files and links unlinked, directories emptied the same way (opened
// without following a link) and removed.
void RemoveContents(int dirFd, int level) {
  for (const std::string& name : NamesIn(dirFd)) {
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (level >= kDeepestLevel) continue;
      OpenUp(dirFd, name, st);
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

// The parts of a relative name, split at any of the separators; "." and empty parts left out.
std::vector<std::string> PartsOf(const std::string& relative, const char* separators) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= relative.size(); ++i) {
    if (i == relative.size() || std::strchr(separators, relative[i])) {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += relative[i];
    }
  }
  return parts;
}

// The name in the directory that part names: itself when it is there, else the first name
// equal to it without regard to case; empty when none.
std::string NameIn(int dirFd, const std::string& part) {
  struct stat st {};
  if (fstatat(dirFd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return part;
  for (const std::string& name : NamesIn(dirFd))
    if (strcasecmp(name.c_str(), part.c_str()) == 0) return name;
  return std::string();
}

// The host path below the directory of the regular file parts name (see RegularFileInside).
std::string RegularFileBelow(int topFd, const std::string& top, const std::vector<std::string>& parts) {
  if (parts.empty()) return std::string();
  std::string path = top;
  int dirFd = dup(topFd);
  for (size_t i = 0; dirFd >= 0 && i < parts.size(); ++i) {
    if (parts[i] == "..") break;
    const std::string name = NameIn(dirFd, parts[i]);
    struct stat st {};
    if (name.empty() || fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) break;
    path += "/" + name;
    if (i + 1 == parts.size()) {
      const bool own = S_ISREG(st.st_mode) && st.st_nlink == 1;
      if (own && (st.st_mode & S_IRUSR) == 0) fchmodat(dirFd, name.c_str(), (st.st_mode & 07777) | S_IRUSR, 0);
      close(dirFd);
      return own ? path : std::string();
    }
    if (!S_ISDIR(st.st_mode)) break;
    OpenUp(dirFd, name, st);
    const int next = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dirFd);
    dirFd = next;
  }
  if (dirFd >= 0) close(dirFd);
  return std::string();
}

}  // namespace

ScratchDirectory::~ScratchDirectory() { Remove(); }

std::string ScratchDirectory::RegularFileInside(const std::string& relative) const {
  if (parentFd_ < 0) return std::string();
  const int top = openat(parentFd_, hostName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return std::string();
  std::string found;
  const std::vector<std::string> slashParts = PartsOf(relative, "/");
  const std::vector<std::string> allParts = PartsOf(relative, "/\\");
  std::vector<std::vector<std::string>> tries{slashParts, allParts};
  if (!allParts.empty()) tries.push_back({allParts.back()});
  for (const std::vector<std::string>& parts : tries) {
    found = RegularFileBelow(top, hostPath_, parts);
    if (!found.empty()) break;
  }
  close(top);
  return found;
}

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

bool ScratchDirectory::Holds(const std::string& name) const {
  if (parentFd_ < 0) return false;
  const int top = openat(parentFd_, hostName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return false;
  const bool held = !NameIn(top, name).empty();
  close(top);
  return held;
}

void ScratchDirectory::Remove() {
  if (parentFd_ < 0) return;
  struct stat st {};
  if (fstatat(parentFd_, hostName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    OpenUp(parentFd_, hostName_, st);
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
