// The drive map, DOS path resolution and the current directory of each drive.
#include "platform/drives/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <vector>

#include "platform/drives/image_drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_paths.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

namespace {

std::array<std::string, 26> hostRoots;
// Each drive's current directory: the parts below the root.
std::array<std::vector<PathPart>, 26> currentParts;
char currentDrive = 'C';

int Index(char letter) {
  letter = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(letter)));
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

char Upper(char letter) { return static_cast<char>(UpCaseAscii(static_cast<uint8_t>(letter))); }

bool IsDirectory(const std::string& host) {
  struct stat st {};
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Host form of a name typed in CP437: ASCII as it is, the high half as UTF-8.
std::string HostFormOf(const std::string& part) {
  std::string out;
  for (unsigned char ch : part) {
    if (ch < 0x80) out += static_cast<char>(ch);
    else AppendUtf8(out, Cp437ToUnicode(ch));
  }
  return out;
}

bool HasControlCharacter(const std::string& part) {
  for (unsigned char ch : part)
    if (ch < 0x20 || ch == 0x7F) return true;
  return false;
}

bool UsableNewName(const std::string& part) {
  return !HasControlCharacter(part) && part.find_first_of("*?") == std::string::npos;
}

bool Exists(int dirFd, const std::string& name) {
  struct stat st {};
  return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Finds one part in a directory: by DOS name, then by host name, then by host name without
// regard to case. Gives the host name and the DOS name it is reported under.
bool FindPart(int dirFd, const std::string& part, std::string& host, std::string& dos) {
  if (part.find('\0') != std::string::npos) return false;
  const std::string upper = DosUpper(part);
  // A name in DOS form always keeps its own name, so it needs no table.
  if (IsDosName(upper) && Exists(dirFd, upper)) {
    host = upper;
    dos = upper;
    return true;
  }
  std::shared_ptr<const DirectoryNames> table;
  bool cached = true;
  for (int attempt = 0; attempt < 2 && cached; ++attempt) {
    // A cached table may miss a name added since: one fresh read before giving up on it.
    table = DirectoryNamesOf(dirFd, attempt > 0, &cached);
    if (!table) break;
    auto it = table->byDosName.find(upper);
    if (it != table->byDosName.end() && Exists(dirFd, table->entries[it->second].host)) {
      host = table->entries[it->second].host;
      dos = upper;
      return true;
    }
  }
  // The host name itself, then without regard to case (long names typed as they are).
  const std::string hostForm = HostFormOf(part);
  if (Exists(dirFd, hostForm)) {
    host = hostForm;
    const std::string* known = table ? table->DosOf(hostForm) : nullptr;
    dos = known ? *known : DosNameFor(hostForm);
    return true;
  }
  if (!table) return false;
  const std::string folded = DosUpper(hostForm);
  const DirectoryNames::Entry* best = nullptr;
  for (const auto& e : table->entries)
    if (DosUpper(e.host) == folded && (!best || e.host < best->host)) best = &e;
  if (!best) return false;
  host = best->host;
  dos = best->dos;
  return true;
}

std::string JoinHost(const std::string& root, const std::string& name) {
  return root == "/" ? "/" + name : root + "/" + name;
}

std::string HostPathOfParts(const std::string& root, const std::vector<PathPart>& parts) {
  std::string host = root;
  for (const PathPart& part : parts) host = JoinHost(host, part.host);
  return host;
}

// Gives every part that has no DOS name yet the one it is reported under in its directory.
void NameParts(const std::string& root, std::vector<PathPart>& parts) {
  size_t first = 0;
  while (first < parts.size() && !parts[first].dos.empty()) ++first;
  if (first == parts.size()) return;
  int dirFd = open(HostPathOfParts(root, {parts.begin(), parts.begin() + static_cast<long>(first)}).c_str(),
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

std::string DosPathText(char drive, const std::vector<PathPart>& parts) {
  std::string text(1, drive);
  text += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += '\\';
    text += parts[i].dos;
  }
  return text;
}

// Splits a DOS name into its drive and the parts below the root (current directory applied,
// "." and ".." folded; ".." never climbs above the root). Parts of the current directory keep
// their host names; parts of the name itself have only the DOS name as written.
bool SplitDosName(const std::string& dosName, char& drive, std::vector<PathPart>& parts, bool& namedDrive) {
  size_t pos = 0;
  drive = currentDrive;
  namedDrive = false;
  if (DosDriveLength(dosName) != 0) {
    drive = Upper(dosName[0]);
    pos = 2;
    namedDrive = true;
    if (Index(drive) < 0) return false;
  }
  const bool absolute = pos < dosName.size() && (dosName[pos] == '\\' || dosName[pos] == '/');
  int index = Index(drive);
  parts = absolute || index < 0 ? std::vector<PathPart>() : currentParts[index];
  ForEachDosPathPart(dosName, [&parts](std::string_view part) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back({std::string(), std::string(part)});
    }
  });
  return true;
}

std::string CurrentHostDirectory(int index) { return HostPathOfParts(hostRoots[index], currentParts[index]); }

void FollowWithProcess() {
  int index = Index(currentDrive);
  // An image has no host directory to follow: the process stays where it was.
  if (index < 0 || hostRoots[index].empty() || IsImageDrive(currentDrive)) return;
  if (chdir(CurrentHostDirectory(index).c_str()) != 0) {
    // The directory went away meanwhile: the next operation on it reports that.
  }
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

}  // namespace

ResolvedPath ResolveDosPath(const std::string& dosName) {
  ResolvedPath out;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  if (!SplitDosName(dosName, out.drive, parts, namedDrive)) {
    out.code = kInvalidDrive;
    return out;
  }
  int index = Index(out.drive);
  if (index < 0 || hostRoots[index].empty()) {
    out.code = kInvalidDrive;
    return out;
  }
  // A name on an image has no host path: whatever asks for one would write, or hand the name
  // to a host program, and an image is never written. The services that read an image
  // resolve the name in it themselves (ResolveImagePath).
  if (IsImageDrive(out.drive)) {
    out.code = kWriteProtected;
    return out;
  }
  out.root = hostRoots[index];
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
    // A part of the current directory is known by its host name already.
    if (part.host.empty() ? !FindPart(dirFd, part.dos, part.host, part.dos) : !Exists(dirFd, part.host)) {
      if (!last || !parts[i].host.empty() || !UsableNewName(part.dos)) {
        out.code = kPathNotFound;
        break;
      }
      out.host = JoinHost(out.host, HostFormOf(part.dos));
      out.parts.push_back({HostFormOf(part.dos), DosUpper(part.dos)});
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

bool ResolveImagePath(const std::string& dosName, ImagePath& out) {
  char drive = 0;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  if (!SplitDosName(dosName, drive, parts, namedDrive) || !IsImageDrive(drive)) return false;
  out = ImagePath();
  out.drive = drive;
  out.image = ImageInDrive(drive, out.code);
  if (!out.image) return true;
  out.dirInum = out.image->RootInum();
  out.entry.inum = out.dirInum;
  out.entry.attr = attrs::kDirectory;
  out.exists = true;
  std::vector<ImageEntry> entries;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string wanted = DosUpper(parts[i].host.empty() ? parts[i].dos : parts[i].host);
    if (!out.image->List(out.entry.inum, entries)) {
      out.code = kSectorNotFound;
      return true;
    }
    const ImageEntry* found = nullptr;
    for (const ImageEntry& e : entries)
      if (DosUpper(e.name) == wanted) {
        found = &e;
        break;
      }
    out.dirInum = out.entry.inum;
    if (!found) {
      if (!last || !UsableNewName(wanted)) {
        out.code = kPathNotFound;
        return true;
      }
      out.exists = false;
      out.parts.push_back({wanted, wanted});
      out.entry = ImageEntry();
      return true;
    }
    if (!last && !(found->attr & attrs::kDirectory)) {
      out.code = kPathNotFound;
      return true;
    }
    out.entry = *found;
    out.parts.push_back({found->name, found->name});
  }
  return true;
}

void MapDrive(char letter, const std::string& hostDir) {
  int i = Index(letter);
  if (i < 0) return;
  ForgetImageDrive(letter);
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(hostDir, ec);
  if (ec) path = hostDir;
  std::string root = path.lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  hostRoots[i] = root.empty() ? "/" : root;
  currentParts[i].clear();
}

void ClearDriveMap() {
  for (auto& root : hostRoots) root.clear();
  for (auto& parts : currentParts) parts.clear();
  currentDrive = 'C';
  ForgetDirectoryNames();
  ForgetImageDrives();
}

bool DriveMapped(char letter) {
  int i = Index(letter);
  return i >= 0 && !hostRoots[i].empty();
}

std::string DriveHostRoot(char letter) {
  int i = Index(letter);
  return i >= 0 ? hostRoots[i] : std::string();
}

char CurrentDriveLetter() { return currentDrive; }

int SelectDrive(char letter) {
  int i = Index(letter);
  if (i < 0 || hostRoots[i].empty()) return kInvalidDrive;
  if (IsImageDrive(letter)) {
    int code = 0;
    if (!ImageInDrive(letter, code)) return code;
    ImagePath here;
    ResolveImagePath(DosPathText(Upper(letter), currentParts[i]), here);
    if (here.code != 0 || !(here.entry.attr & attrs::kDirectory)) currentParts[i].clear();
    currentDrive = Upper(letter);
    return 0;
  }
  if (!IsDirectory(hostRoots[i])) return kDriveNotReady;
  if (!IsDirectory(CurrentHostDirectory(i))) currentParts[i].clear();  // gone: back to the root
  currentDrive = Upper(letter);
  FollowWithProcess();
  return 0;
}

std::string CurrentDirectory(char letter) {
  char drive = letter == 0 ? currentDrive : Upper(letter);
  int i = Index(drive);
  if (i < 0) return std::string(1, drive) + ":\\";
  NameParts(hostRoots[i], currentParts[i]);
  return DosPathText(drive, currentParts[i]);
}

void ChangeDirectory(const std::string& dosPath) {
  if (IoPending() || dosPath.empty()) return;
  char drive = 0;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  if (!SplitDosName(dosPath, drive, parts, namedDrive)) {
    SetIoResult(kInvalidDrive);
    return;
  }
  if (ImagePath in; ResolveImagePath(dosPath, in)) {
    if (in.code != 0 || !in.exists || !(in.entry.attr & attrs::kDirectory)) {
      SetIoResult(in.code != 0 ? in.code : kPathNotFound);
      return;
    }
    currentParts[Index(in.drive)] = in.parts;
    if (namedDrive) currentDrive = in.drive;
    return;
  }
  ResolvedPath path = ResolveDosPath(dosPath);
  if (path.code != 0) {
    SetIoResult(path.code);
    return;
  }
  if (!path.exists || !IsDirectory(path.host)) {
    SetIoResult(kPathNotFound);
    return;
  }
  currentParts[Index(path.drive)] = path.parts;
  if (namedDrive) currentDrive = path.drive;
  if (path.drive == currentDrive) FollowWithProcess();
}

void InitCurrentDirectories() {
  for (auto& parts : currentParts) parts.clear();
  char cwdBuffer[PATH_MAX];
  std::string cwd = getcwd(cwdBuffer, sizeof cwdBuffer) ? cwdBuffer : "";
  char best = 0;
  std::string bestRoot;
  for (int i = 0; i < 26 && !cwd.empty(); ++i) {
    if (hostRoots[i].empty() || IsImageDrive(static_cast<char>('A' + i))) continue;
    std::string root = RealPath(hostRoots[i]);
    if (root.empty()) continue;
    bool holds = root == "/" || cwd == root || (cwd.compare(0, root.size(), root) == 0 && cwd[root.size()] == '/');
    if (holds && (best == 0 || root.size() > bestRoot.size())) {
      best = static_cast<char>('A' + i);
      bestRoot = root;
    }
  }
  if (best == 0) {
    currentDrive = 'C';
    if (!DriveMapped('C'))
      for (int i = 0; i < 26; ++i)
        if (!hostRoots[i].empty()) {
          currentDrive = static_cast<char>('A' + i);
          break;
        }
    return;
  }
  currentDrive = best;
  // The parts of the working directory below the root, by their host names: they are named
  // when a DOS path is first asked for, so starting costs the same wherever the program starts.
  std::string rest = cwd.substr(bestRoot == "/" ? 1 : bestRoot.size());
  std::vector<PathPart> parts;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string host = rest.substr(start, end - start);
    start = end + 1;
    if (!host.empty()) parts.push_back({host, std::string()});
  }
  currentParts[best - 'A'] = parts;
}

std::string FullDosPath(const std::string& dosName) {
  char drive = 0;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  if (!SplitDosName(dosName, drive, parts, namedDrive)) return DosUpper(dosName);
  const int index = Index(drive);
  if (index >= 0) NameParts(hostRoots[index], currentParts[index]);
  // The parts of the current directory again, named this time.
  SplitDosName(dosName, drive, parts, namedDrive);
  for (auto& part : parts) part.dos = DosUpper(part.dos);
  return DosPathText(drive, parts);
}

std::string HostPathOf(const std::string& dosName, int& code) {
  ResolvedPath path = ResolveDosPath(dosName);
  code = path.code;
  return path.code == 0 ? path.host : std::string();
}

int64_t DriveFreeBytes(char letter) {
  int i = Index(letter);
  if (i < 0 || hostRoots[i].empty()) return -1;
  if (IsImageDrive(letter)) {
    int code = 0;
    std::shared_ptr<DiskImage> image = ImageInDrive(letter, code);
    return image ? image->FreeBytes() : -1;
  }
  struct statvfs vfs {};
  if (statvfs(hostRoots[i].c_str(), &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}
