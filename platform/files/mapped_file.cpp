// A whole file's bytes in memory, mapped or read.
#include "platform/files/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
  // Only a mapping is unmapped, as data_ may point into copy_ instead; this needs size_ before it
  // is reset.
  if (mapped_) munmap(const_cast<char*>(data_), size_);
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
}

bool MappedFile::Open(const std::string& hostPath, std::string& why) {
  // Drops the previous file first, so a failed open leaves the object empty.
  Close();
  // Never blocks on a FIFO: it is refused below.
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "Is a directory" : "not a regular file";
    close(fd);
    return false;
  }
  size_ = static_cast<size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file skips it and succeeds with null data and size
  // 0.
  if (size_ > 0) {
    void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      madvise(map, size_, MADV_SEQUENTIAL);
      data_ = static_cast<const char*>(map);
      mapped_ = true;
    } else {
      // A file system that cannot map: the bytes read whole.
      copy_.resize(size_);
      size_t done = 0;
      while (done < size_) {
        const ssize_t got = read(fd, copy_.data() + done, size_ - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
      }
      // Trimmed to the bytes that arrived, so a file that shrank gets no zero tail; data_ is taken
      // only after this last resize, which could move the buffer.
      copy_.resize(done);
      data_ = copy_.data();
      size_ = done;
    }
  }
  // A mapping outlives its descriptor, so neither way needs fd any longer.
  close(fd);
  return true;
}
