// The volume reader of a drive mapped to a host directory: every directory is opened once,
// relative to its parent's handle, and listed with getdents64; entries are looked at with one
// fstatat each (two for a link), the dot entries never.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/drives/host_volume.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/files/host_entries.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

namespace {

// Large enough that most directories take one read and an end-of-directory read.
constexpr size_t kListBuffer = 256 * 1024;

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

class HostDirectory : public VolumeDirectory {
 public:
  explicit HostDirectory(int fd) : fd_(fd) {}
  ~HostDirectory() override {
    if (fd_ >= 0) hostcalls::Close(fd_);
  }
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

class HostFile : public VolumeFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { close(fd_); }
  bool ReadsAlone() const override { return true; }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int Read(void* buffer, size_t count, size_t& got) override {
    got = 0;
    while (got < count) {
      ssize_t n = read(fd_, static_cast<char*>(buffer) + got, count - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return IoCodeForErrno(errno, false);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return 0;
  }
  int Seek(int64_t position) override {
    return position < 0 || lseek(fd_, position, SEEK_SET) < 0 ? 100 : 0;
  }
  int Size(int64_t& bytes) override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return kDiskReadError;
    bytes = st.st_size;
    return 0;
  }

 private:
  int fd_;
};

constexpr uint8_t kSpecialBits = attrs::kHidden | attrs::kSystem | attrs::kDirectory;

class HostVolumeReader : public VolumeReader {
 public:
  HostVolumeReader(std::string start, dev_t rootDev) : start_(std::move(start)), rootDev_(rootDev) {}

  std::unique_ptr<VolumeDirectory> OpenStart(int& code) override {
    int fd = hostcalls::OpenAt(AT_FDCWD, start_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    code = fd < 0 ? 3 : 0;
    return fd < 0 ? nullptr : std::make_unique<HostDirectory>(fd);
  }

  std::unique_ptr<VolumeDirectory> OpenSubdirectory(VolumeDirectory& parent, const VolumeEntry& entry,
                                                    int& code) override {
    const int parentFd = static_cast<HostDirectory&>(parent).Fd();
    int fd = hostcalls::OpenAt(parentFd, entry.key.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      code = IoCodeForErrno(errno, false);
      if (code == kFileNotFound) code = kPathNotFound;  // a directory gone is a path not found
      return nullptr;
    }
    auto dir = std::make_unique<HostDirectory>(fd);
    struct stat st {};
    // A directory swapped meanwhile for a mount point is another medium: never entered.
    if (hostcalls::Fstat(fd, &st) != 0 || st.st_dev != rootDev_) {
      code = kPathNotFound;
      return nullptr;
    }
    code = 0;
    return dir;
  }

  bool List(VolumeDirectory& dir, uint8_t attrMask, std::vector<VolumeEntry>& entries) override {
    entries.clear();
    const int fd = static_cast<HostDirectory&>(dir).Fd();
    DirectoryNames table;
    ReadNames(fd, table);
    AssignDosNames(table);
    entries.reserve(table.entries.size());
    for (auto& e : table.entries) {
      // Hidden entries are known by name: skipped before looking at the inode.
      if (e.host[0] == '.' && !(attrMask & attrs::kHidden)) continue;
      HostEntryInfo info;
      if (!DescribeHostEntry(fd, e.host.c_str(), rootDev_, info)) continue;
      if ((info.attr & kSpecialBits & ~attrMask) != 0) continue;
      VolumeEntry out;
      if (e.host != e.dos && e.host != Cp437NameToUtf8(e.dos)) out.realName = e.host;
      out.name = std::move(e.dos);
      out.attr = info.attr;
      out.time = info.time;
      out.size = info.size;
      out.key = std::move(e.host);
      entries.push_back(std::move(out));
    }
    return true;
  }

  bool StillThere(VolumeDirectory& dir) override {
    struct stat st {};
    return hostcalls::Fstat(static_cast<HostDirectory&>(dir).Fd(), &st) == 0 && st.st_nlink > 0;
  }

  std::unique_ptr<VolumeFile> OpenFile(VolumeDirectory& dir, const VolumeEntry& entry, int& code) override {
    const int dirFd = static_cast<HostDirectory&>(dir).Fd();
    // A link to a file stands for the file; anything but a regular file is refused (a FIFO
    // would hang the open, hence O_NONBLOCK until it is known to be a file).
    int fd = openat(dirFd, entry.key.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      code = IoCodeForErrno(errno, false);
      return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      code = kAccessDenied;
      return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    code = 0;
    return std::make_unique<HostFile>(fd);
  }

 private:
  // The names of the directory, in the order the host lists them.
  void ReadNames(int fd, DirectoryNames& table) {
    if (buffer_.empty()) buffer_.resize(kListBuffer);
    for (;;) {
      long n = hostcalls::GetDents(fd, buffer_.data(), buffer_.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        // A read failing part way keeps what was read, as the directory search does.
        return;
      }
      if (n == 0) return;
      for (long at = 0; at < n;) {
        const auto* d = reinterpret_cast<const linux_dirent64*>(buffer_.data() + at);
        at += d->d_reclen;
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        table.entries.push_back({name, std::string()});
      }
    }
  }

  std::string start_;
  dev_t rootDev_;
  std::vector<char> buffer_;
};

}  // namespace

std::unique_ptr<VolumeReader> OpenHostVolume(const ResolvedPath& path, int& code) {
  code = path.code;
  if (code != 0) return nullptr;
  struct stat rootSt {}, startSt {};
  if (stat(path.root.c_str(), &rootSt) != 0) {
    code = kDriveNotReady;
    return nullptr;
  }
  if (!path.exists || stat(path.host.c_str(), &startSt) != 0 || !S_ISDIR(startSt.st_mode)) {
    code = kPathNotFound;
    return nullptr;
  }
  return std::make_unique<HostVolumeReader>(path.host, rootSt.st_dev);
}

std::unique_ptr<VolumeFile> HostVolumeFile(int fd) { return std::make_unique<HostFile>(fd); }

uint64_t HostVolumeCalls() { return hostcalls::Count(); }
