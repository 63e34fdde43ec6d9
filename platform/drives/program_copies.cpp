// Read-only copies of files for host programs, in a private directory.
#include "platform/drives/program_copies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files/host_file.h"
#include "platform/run/signals.h"

namespace {

std::string TemporaryBase() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir == '/' ? dir : "/tmp";
}

}  // namespace

ProgramCopies::~ProgramCopies() {
  if (dir_.empty()) return;
  // One directory a copy, each holding the one file.
  for (int n = 1; n <= copies_; ++n) {
    const std::string dir = dir_ + "/" + std::to_string(n);
    if (DIR* d = opendir(dir.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
      }
      closedir(d);
    }
    rmdir(dir.c_str());
  }
  rmdir(dir_.c_str());
  // Claimed until gone (a signal meanwhile removes it), let go before its parent is closed.
  UnregisterScratchPath(claim_);
  if (parentFd_ >= 0) close(parentFd_);
}

bool ProgramCopies::MakeDirectory() {
  const std::string base = TemporaryBase();
  const int parent = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  // A signal while the program runs takes the copies with it: the directory is claimed from
  // the moment it is there.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string name = "dorvane-image-" + ScratchName().substr(2, 6);
    ScratchMaking making(parent, name);
    if (!making.Reserved()) break;
    if (mkdirat(parent, name.c_str(), 0700) == 0) {
      dir_ = base + "/" + name;
      parentFd_ = parent;
      claim_ = making.Made();
      return true;
    }
    if (errno != EEXIST) break;
  }
  close(parent);
  return false;
}

std::string ProgramCopies::CopyOut(const std::string& name, VolumeFile& file) {
  if (dir_.empty() && !MakeDirectory()) return std::string();
  // Under the file's own name, in a directory of its own, so two files of one name in one
  // command do not meet.
  const std::string dir = dir_ + "/" + std::to_string(++copies_);
  if (mkdir(dir.c_str(), 0700) != 0) return std::string();
  const std::string path = dir + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::string();
  std::vector<char> block(1 << 16);
  bool ok = true;
  for (;;) {
    size_t got = 0;
    if (file.Read(block.data(), block.size(), got) != 0) ok = false;
    for (size_t done = 0; ok && done < got;) {
      const ssize_t n = write(fd, block.data() + done, got - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
    if (!ok || got < block.size()) break;
  }
  fchmod(fd, 0400);
  if (close(fd) != 0) ok = false;
  if (!ok) {
    unlink(path.c_str());
    return std::string();
  }
  return path;
}
