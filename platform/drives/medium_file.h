#pragma once
// A file of an image medium read at a position of its own: the reading loop, Seek and Size
// once for every format, each format saying only how bytes at a position are read. Used by the
// formats (not for the logic).
#include <sys/types.h>

#include <algorithm>
#include <cstdint>

#include "platform/drives/volume_reader.h"
#include "platform/files/io_result.h"

class MediumFile : public VolumeFile {
 public:
  int Read(void* buffer, size_t count, size_t& got) final {
    got = 0;
    while (got < count && position_ < size_) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count - got), size_ - position_));
      const ssize_t n = ReadAt(position_, static_cast<char*>(buffer) + got, want);
      if (n <= 0) return kSectorNotFound;
      got += static_cast<size_t>(n);
      position_ += n;
    }
    return 0;
  }
  int Seek(int64_t position) final {
    if (position < 0) return kDiskReadError;
    position_ = position;
    return 0;
  }
  int Size(int64_t& bytes) final {
    bytes = size_;
    return 0;
  }

 protected:
  explicit MediumFile(int64_t size) : size_(size) {}
  // Reads up to want bytes at position, which lies within the file: the count read, 0 or less
  // when the sectors that hold them cannot be read.
  virtual ssize_t ReadAt(int64_t position, char* out, size_t want) = 0;

 private:
  int64_t size_;
  int64_t position_ = 0;
};
