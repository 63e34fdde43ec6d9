// A drive mapped to a host directory (--drive X=DIR): DOS names matched to host names without
// regard to case and by alias, the directory search over host directories, and the drive's
// label, free space and files as the host has them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/drives/drive_labels.h"
#include "platform/drives/drive_source.h"
#include "platform/drives/host_volume.h"
#include "platform/files/dos_names.h"
#include "platform/files/host_entries.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/text/cp437.h"

namespace {

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint8_t ReadOnlyBit(const struct stat& st) { return (st.st_mode & S_IWUSR) ? 0 : attrs::kReadOnly; }

bool Exists(int dirFd, const std::string& name) {
  struct stat st {};
  return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The first host name in byte order among those of the directory that match without regard
// to case (ASCII letters), or false.
bool FirstWithoutCase(int dirFd, const std::string& hostForm, std::string& host) {
  const std::string folded = DosUpper(hostForm);
  bool found = false;
  VisitHostNames(dirFd, [&](std::string_view name) {
    if (name.size() != folded.size() || (found && name >= host) || DosUpper(name) != folded) return;
    host.assign(name);
    found = true;
  });
  return found;
}

// The host entry the table gives the DOS name to, when it is still there.
bool HolderIn(const DirectoryNames& table, int dirFd, const std::string& dosName, std::string& host) {
  auto it = table.byDosName.find(dosName);
  if (it == table.byDosName.end() || !Exists(dirFd, table.entries[it->second].host)) return false;
  host = table.entries[it->second].host;
  return true;
}

// Finds one part in a directory: by DOS name, then by host name, then by host name without
// regard to case. Gives the host name and the DOS name it is reported under.
bool FindPart(int dirFd, const std::string& part, std::string& host, std::string& dos) {
  if (part.find('\0') != std::string::npos) return false;
  const std::string upper = DosNameUpper(part);
  if (IsDosName(upper)) {
    // A name in DOS form always keeps its own name, so it needs no table.
    const std::string own = Cp437NameToUtf8(upper);
    if (Exists(dirFd, own)) {
      host = own;
      dos = upper;
      return true;
    }
    std::shared_ptr<const DirectoryNames> table = CachedDirectoryNames(dirFd);
    bool found = table && HolderIn(*table, dirFd, upper, host);
    if (!found && upper.find('~') == std::string::npos) {
      // Only a spelling of the name can hold it, never an alias: one plain pass over the names
      // tells which, with no alias made (a name missing from a directory of 200,000 costs what
      // listing it costs).
      if (!SpellingOf(dirFd, upper, host)) return false;
      found = true;
    }
    if (!found) {
      // A cached table may miss a name added since: one fresh read before giving up on it.
      table = DirectoryNamesOf(dirFd, true);
      found = table && HolderIn(*table, dirFd, upper, host);
    }
    if (found) {
      dos = upper;
      return true;
    }
  }
  // The host name itself, then without regard to case (long names typed as they are).
  const std::string hostForm = Cp437NameToUtf8(part);
  if (Exists(dirFd, hostForm)) {
    host = hostForm;
  } else if (!FirstWithoutCase(dirFd, hostForm, host)) {
    return false;
  }
  dos = DosNameIn(dirFd, host);
  return true;
}

// A host name of one entry of a directory: no separator, no zero byte, neither "." nor "..".
bool OneHostName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string JoinHost(const std::string& root, const std::string& name) {
  return root == "/" ? "/" + name : root + "/" + name;
}

std::string HostPathOfParts(const std::string& root, const std::vector<PathPart>& parts) {
  std::string host = root;
  for (const PathPart& part : parts) host = JoinHost(host, part.host);
  return host;
}

class HostDirectorySource : public DriveSource {
 public:
  explicit HostDirectorySource(std::string root) : root_(std::move(root)) {}

  int Select(std::vector<PathPart>& current) override {
    if (!IsDirectory(root_)) return kDriveNotReady;
    if (!IsDirectory(HostPathOfParts(root_, current))) current.clear();  // gone: back to the root
    return 0;
  }

  std::string ProcessDirectory(const std::vector<PathPart>& current) override {
    return HostPathOfParts(root_, current);
  }

  std::string HostDirectory() override { return root_; }

  void NameParts(std::vector<PathPart>& parts) override {
    size_t first = 0;
    while (first < parts.size() && !parts[first].dos.empty()) ++first;
    if (first == parts.size()) return;
    int dirFd = open(HostPathOfParts(root_, {parts.begin(), parts.begin() + static_cast<long>(first)}).c_str(),
                     O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = first; i < parts.size(); ++i) {
      PathPart& part = parts[i];
      if (part.dos.empty()) part.dos = dirFd >= 0 ? DosNameIn(dirFd, part.host) : DosNameFor(part.host);
      int next = dirFd >= 0 ? openat(dirFd, part.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
      if (dirFd >= 0) close(dirFd);
      dirFd = next;
    }
    if (dirFd >= 0) close(dirFd);
  }

  bool ReadLabel(std::string& label) override { return ReadHostLabel(root_, label); }
  int WriteLabel(const std::string& label) override { return WriteHostLabel(root_, label); }

  int64_t FreeBytes() override {
    struct statvfs vfs {};
    if (statvfs(root_.c_str(), &vfs) != 0) return -1;
    return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
  }

  int FindDirectory(const std::vector<PathPart>& parts, std::vector<PathPart>& found) override {
    const ResolvedPath path = HostPath(parts);
    if (path.code != 0) return path.code;
    if (!path.exists || !IsDirectory(path.host)) return kPathNotFound;
    found = path.parts;
    return 0;
  }

  bool Search(const std::vector<PathPart>& dir, const std::string& mask, uint8_t attrMask,
              std::vector<SearchRec>& found) override;

  std::unique_ptr<VolumeReader> OpenVolume(const std::vector<PathPart>& dir, int& code) override {
    return OpenHostVolume(HostPath(dir), code);
  }

  bool FileExists(const std::vector<PathPart>& parts) override {
    const ResolvedPath path = HostPath(parts);
    if (path.code != 0 || !path.exists) return false;
    struct stat st {};
    return stat(path.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::unique_ptr<VolumeFile> OpenFile(const std::vector<PathPart>& parts, int& code) override {
    const ResolvedPath path = HostPath(parts);
    code = path.code;
    if (code != 0) return nullptr;
    const int fd = OpenHostFile(path.host, O_RDONLY, code);
    return fd < 0 ? nullptr : HostVolumeFile(fd);
  }

  ResolvedPath HostPath(const std::vector<PathPart>& parts) override;

  std::string ProgramPath(const std::vector<PathPart>& parts, const std::string&, ProgramCopies&) override {
    const ResolvedPath path = HostPath(parts);
    return path.code == 0 ? path.host : std::string();
  }

 private:
  std::string root_;
};

ResolvedPath HostDirectorySource::HostPath(const std::vector<PathPart>& parts) {
  ResolvedPath out;
  out.root = root_;
  int dirFd = open(out.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    out.code = kDriveNotReady;
    return out;
  }
  out.host = out.root;
  out.exists = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    PathPart part = parts[i];
    // A typed or stored name with a control character in it names nothing: such a character
    // never reaches a host name (a file whose host name holds one is known by its alias).
    if (part.host.empty() && HasControlCharacter(part.dos)) {
      out.code = kPathNotFound;
      break;
    }
    // A part of the current directory, or one that carries its real name, is known by its host
    // name already: one name of this directory, never a way out of it.
    if (!part.host.empty() && !OneHostName(part.host)) {
      out.code = kPathNotFound;
      break;
    }
    if (part.host.empty() ? !FindPart(dirFd, part.dos, part.host, part.dos) : !Exists(dirFd, part.host)) {
      if (!last || !parts[i].host.empty() || !UsableNewName(part.dos)) {
        out.code = kPathNotFound;
        break;
      }
      out.host = JoinHost(out.host, Cp437NameToUtf8(part.dos));
      out.parts.push_back({Cp437NameToUtf8(part.dos), DosNameUpper(part.dos)});
      out.exists = false;
      break;
    }
    out.host = JoinHost(out.host, part.host);
    out.parts.push_back(part);
    if (last) break;
    int next = openat(dirFd, part.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) {
      out.code = kPathNotFound;
      break;
    }
    close(dirFd);
    dirFd = next;
  }
  close(dirFd);
  return out;
}

bool HostDirectorySource::Search(const std::vector<PathPart>& dirParts, const std::string& mask, uint8_t attrMask,
                                 std::vector<SearchRec>& found) {
  const ResolvedPath dir = HostPath(dirParts);
  int dirFd = -1;
  if (dir.code == 0 && dir.exists) dirFd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat rootSt {}, dirSt {};
  if (dirFd < 0 || stat(dir.root.c_str(), &rootSt) != 0 || fstat(dirFd, &dirSt) != 0) {
    if (dirFd >= 0) close(dirFd);
    return false;
  }
  std::shared_ptr<const DirectoryNames> table = ReadDirectoryNames(dirFd);
  if (!table) {
    close(dirFd);
    return false;
  }
  RememberDirectoryNames(table);

  const bool isRoot = dirSt.st_dev == rootSt.st_dev && dirSt.st_ino == rootSt.st_ino;
  if (!isRoot && (attrMask & attrs::kDirectory) && !mask.empty()) {
    const char* dots[] = {".", ".."};
    for (const char* dot : dots) {
      if (!DosWildcardMatch(mask, dot)) continue;
      struct stat st {};
      if (fstatat(dirFd, dot, &st, 0) != 0) continue;
      SearchRec r;
      r.name = dot;
      r.attr = static_cast<uint8_t>(attrs::kDirectory | ReadOnlyBit(st));
      r.time = PackHostTime(st.st_mtim.tv_sec);
      found.push_back(r);
    }
  }
  if (!mask.empty() && attrMask != attrs::kVolumeId) {
    for (const auto& e : table->entries) {
      if (!DosWildcardMatch(mask, e.dos)) continue;
      // Hidden entries are known by name: skip them before looking at the inode.
      if (e.host[0] == '.' && !(attrMask & attrs::kHidden)) continue;
      HostEntryInfo info;
      if (!DescribeHostEntry(dirFd, e.host.c_str(), rootSt.st_dev, info) || !SearchFinds(info.attr, attrMask)) continue;
      SearchRec r;
      r.attr = info.attr;
      r.time = info.time;
      r.size = info.size;
      r.name = e.dos;
      if (e.host != e.dos && e.host != Cp437NameToUtf8(e.dos)) r.realName = e.host;
      found.push_back(std::move(r));
    }
  }
  close(dirFd);
  return true;
}

}  // namespace

std::unique_ptr<DriveSource> MakeHostDirectorySource(const DriveMapping& mapping) {
  return std::make_unique<HostDirectorySource>(mapping.path);
}
