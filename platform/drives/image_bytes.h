#pragma once
// The bytes of an image, wherever they are kept: a host file read through a read-only
// descriptor of the program's own, or a buffer that another format unpacked (a diskette image
// inside an archive). Every format of medium_formats.cpp reads its image through one of these,
// so no library ever opens the image file itself. Shared by the formats (not for the logic).
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  virtual int64_t Size() const = 0;
  // Reads up to length bytes at offset, which lies within the size: the count read (less at
  // the end), -1 when nothing could be read.
  virtual ssize_t ReadAt(int64_t offset, char* buffer, size_t length) = 0;
};

// The bytes of the image file at hostPath: opened read-only, without updating its access time
// where the owner may ask for that. Null for anything but a regular file with bytes in it.
std::unique_ptr<ImageBytes> OpenImageFile(const std::string& hostPath);
