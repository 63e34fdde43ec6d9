// Host paths given on the command line, and the identity of a file.
#include "platform/files/host_paths.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/drives/drives.h"
#include "platform/files/dos_paths.h"

// The path is settled by its text alone: ".." is folded without looking at links, and nothing need
// exist there.
std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  std::string out = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec || out.empty()) return path;
  // "/a/b/" becomes "/a/b", so it compares equal to a drive root written without the slash; "/"
  // itself stays.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

HostPathKind KindOfHostPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return HostPathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return HostPathKind::kDirectory;
  if (S_ISREG(st.st_mode)) return HostPathKind::kFile;
  return HostPathKind::kOther;
}

std::string DosNameOfHostPath(const std::string& hostPath) {
  const std::string path = AbsoluteHostPath(hostPath);
  char best = 0;
  size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const DrivePath drive = DrivePathOf(std::string(1, letter) + ":\\");
    const std::string root = drive.source ? drive.source->HostDirectory() : std::string();
    if (root.empty()) continue;
    // The character after the root must be a slash or the end: "/home/u" holds "/home/u/X" but not
    // "/home/user".
    const bool holds = root == "/" ? path[0] == '/'
                                   : path.compare(0, root.size(), root) == 0 &&
                                         (path.size() == root.size() || path[root.size()] == '/');
    // Strictly longer, so of two drives with the same root the earlier letter wins.
    if (holds && (best == 0 || root.size() > bestLength)) {
      best = letter;
      bestLength = root.size();
    }
  }
  if (best == 0) return std::string();
  // The rest must keep its leading slash. Root "/home/u" cuts 7 characters of "/home/u/a/b",
  // leaving "/a/b"; root "/" cuts none.
  std::string rest = path.substr(bestLength == 1 ? 0 : bestLength);
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  if (rest.empty()) rest = "\\";
  return std::string(1, best) + ":" + rest;
}

// Every failure returns the default identity, so two failed lookups compare equal; callers must
// look at exists.
FileIdentity IdentityOfFile(const std::string& dosName) {
  FileIdentity identity;
  const ResolvedPath path = ResolveDosPath(dosName);
  struct stat st {};
  if (path.code != 0 || !path.exists || stat(path.host.c_str(), &st) != 0) return identity;
  identity.exists = true;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = st.st_size;
  // Widened before multiplying; nanoseconds tell apart writes within the same second.
  identity.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return identity;
}
