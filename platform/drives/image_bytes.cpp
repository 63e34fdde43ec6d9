// The bytes of an image file, read through a read-only descriptor.
#include "platform/drives/image_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Owns the descriptor and closes it on destruction, so copying is deleted. The size is the one
// taken at opening and stays fixed if the file changes later.
class HostFileBytes : public ImageBytes {
 public:
  HostFileBytes(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~HostFileBytes() override { close(fd_); }
  HostFileBytes(const HostFileBytes&) = delete;
  HostFileBytes& operator=(const HostFileBytes&) = delete;

  int64_t Size() const override { return size_; }

  ssize_t ReadAt(int64_t offset, char* buffer, size_t length) override {
    size_t got = 0;
    while (got < length) {
      // pread may give fewer bytes than asked: after 300 of 512, the next turn asks for 212 at
      // offset + 300.
      const ssize_t n = pread(fd_, buffer + got, length - got, offset + static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return got ? static_cast<ssize_t>(got) : -1;
      if (n == 0) break;  // the file shrank under us: what was read
      got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
  }

 private:
  int fd_;
  int64_t size_;
};

}  // namespace

std::unique_ptr<ImageBytes> OpenImageFile(const std::string& hostPath) {
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open before fstat can refuse it.
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | O_NONBLOCK);
  // O_NOATIME fails with EPERM on a file of another owner, so try without it.
  if (fd < 0 && errno == EPERM) fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<HostFileBytes>(fd, st.st_size);
}
