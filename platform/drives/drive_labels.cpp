// Volume labels: the rule a label keeps to, and a host directory's label file and udev label.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drives/drive_labels.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

namespace {

constexpr const char* kLabelFile = ".DVLABEL";
constexpr size_t kLabelLength = 11;

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Trailing blanks and control characters go, inner blanks stay, at most 11 characters.
std::string CleanLabel(std::string label) {
  if (label.size() > kLabelLength) label.resize(kLabelLength);
  while (!label.empty() && static_cast<unsigned char>(label.back()) < '!') label.pop_back();
  for (char& ch : label)
    if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7F) ch = '_';
  return label;
}

bool ReadLabelFile(const std::string& root, std::string& label) {
  std::string path = root == "/" ? std::string("/") + kLabelFile : root + "/" + kLabelFile;
  // A link in the label's place is not a label written here: it is never followed off the medium.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char buffer[64];
  ssize_t n = (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ? read(fd, buffer, sizeof buffer) : -1;
  close(fd);
  if (n <= 0) return false;
  std::string text(buffer, static_cast<size_t>(n));
  text = text.substr(0, text.find_first_of("\r\n\x1a"));
  label = CleanLabel(text);
  return !label.empty();
}

// "\040" style escapes of /proc/self/mountinfo.
std::string UnescapeOctal(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto octal = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '7'; };
    if (s[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// "\x20" style escapes of the names under /dev/disk/by-label.
std::string UnescapeHex(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The device mounted exactly at dir (the topmost mount there): its number and source.
bool MountAt(const std::string& mountInfo, const std::string& dir, dev_t& device, std::string& source) {
  std::ifstream in(mountInfo);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, majorMinor, mountRoot, mountPoint, field;
    if (!(fields >> id >> parent >> majorMinor >> mountRoot >> mountPoint)) continue;
    if (UnescapeOctal(mountPoint) != dir) continue;
    while (fields >> field && field != "-") {
    }
    std::string fsType, src;
    fields >> fsType >> src;
    unsigned major = 0, minor = 0;
    if (std::sscanf(majorMinor.c_str(), "%u:%u", &major, &minor) != 2) continue;
    device = makedev(major, minor);
    source = UnescapeOctal(src);
    found = true;  // later lines are mounted over earlier ones
  }
  return found;
}

}  // namespace

bool FileSystemLabelAt(const std::string& root, std::string& label, const std::string& mountInfo,
                       const std::string& labelDir) {
  std::string dir = RealPath(root);
  dev_t device = 0;
  std::string source;
  if (dir.empty() || !MountAt(mountInfo, dir, device, source)) return false;
  std::string sourceDevice = source.empty() || source[0] != '/' ? std::string() : RealPath(source);
  DIR* labels = opendir(labelDir.c_str());
  if (!labels) return false;
  bool found = false;
  while (dirent* d = readdir(labels)) {
    if (d->d_name[0] == '.') continue;
    std::string target = RealPath(labelDir + "/" + d->d_name);
    if (target.empty()) continue;
    struct stat st {};
    bool sameDevice = stat(target.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device;
    if (sameDevice || (!sourceDevice.empty() && target == sourceDevice)) {
      label = CleanLabel(Utf8ToCp437(UnescapeHex(d->d_name)));
      found = !label.empty();
      break;
    }
  }
  closedir(labels);
  return found;
}

bool KeepToLabelRule(std::string& label) {
  label = CleanLabel(label);
  for (char& ch : label)
    if (std::strchr(kLabelRefusedCharacters, ch)) ch = '_';
  return !label.empty();
}

bool ReadHostLabel(const std::string& root, std::string& label) {
  struct stat st {};
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ReadLabelFile(root, label) || FileSystemLabelAt(root, label);
}

int WriteHostLabel(const std::string& root, const std::string& label) {
  struct stat st {};
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDriveNotReady;
  if (int fault = TakeWriteFault()) return fault;
  std::string text = CleanLabel(label.substr(0, label.find(':'))) + "\r\n";
  const std::string base = root == "/" ? std::string("/") : root + "/";
  const std::string target = base + kLabelFile;
  // Written aside and renamed, so a failed write never loses the label already there. A link
  // at the label's name is the medium's, not the user's: it is replaced, never followed; a
  // directory or anything else that is no file stays what it is.
  struct stat there {};
  if (lstat(target.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) return kAccessDenied;
  // Earlier versions wrote aside under one fixed name; what a broken write of theirs left
  // there (or a link planted in its place) is removed, never followed.
  const std::string leftover = target + ".$$$";
  if (lstat(leftover.c_str(), &there) == 0 && !S_ISDIR(there.st_mode)) unlink(leftover.c_str());
  std::string scratch;
  int fd = CreateScratchFile(HostDirectoryOf(target), 0644, scratch);
  if (fd < 0) return IoCodeForErrno(errno, true);
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  int err = errno;
  if (ok && fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    RemoveScratch(scratch);
    return IoCodeForErrno(err == 0 ? EIO : err, true);
  }
  return PutScratchInPlace(scratch, target, false);
}
