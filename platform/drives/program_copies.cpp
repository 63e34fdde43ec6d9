// Read-only copies of files for host programs, in a private directory.
#include "platform/drives/program_copies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/io_result.h"
#include "platform/run/settings.h"

std::string ProgramCopies::CopyOut(const std::string& name, VolumeFile& file) {
  if (IoPending()) return std::string();
  // The directory goes with the object, and with the program when a signal ends it.
  if (dir_.HostPath().empty() && !dir_.Create(settings.scratchPath)) {
    DiscardIoResult();
    return std::string();
  }
  // Under the file's own name, in a directory of its own, so two files of one name in one
  // command do not meet.
  const std::string dir = dir_.HostPath() + "/" + std::to_string(++copies_);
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
