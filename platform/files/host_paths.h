#pragma once
// Host paths as the shell's verbs are given them on the command line: what is at a path, the
// DOS name that reaches it through the drive map, and the identity of a file (whether it is
// still the file that was read or written, or another program has put another in its place).
#include <cstdint>
#include <string>

// A path made absolute and normal ("a/../b" gives "$PWD/b"); the path itself when it cannot be.
std::string AbsoluteHostPath(const std::string& path);

enum class HostPathKind { kMissing, kDirectory, kFile, kOther };
// What is at the path (a link followed).
HostPathKind KindOfHostPath(const std::string& path);

// The DOS name that reaches a host path: through the directory drive whose root holds it
// (the deepest of them), the rest of the path in its host names ("C:\home\u\DVLOG.CAT").
// Empty when no mapped directory holds it.
std::string DosNameOfHostPath(const std::string& hostPath);

// Which file a name denotes now: the file system's numbers of the file, its size and the time
// it was last written. Two identities are equal only when nothing was written to the file and
// nothing was put in its place in between. (Not the time of its last change of state: the
// backup's hard link changes that, and the file is the same.)
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file a DOS name denotes now (a link followed); exists false when there is
// none or the name cannot be resolved. Does not touch the pending result.
FileIdentity IdentityOfFile(const std::string& dosName);
