// A diskette image kept inside a ZIP file (.IMZ): the one image the ZIP holds, unpacked into
// memory through the archive library, then read as any image is. The ZIP file is opened for
// reading only, without touching its access time where the owner may ask for that.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/drives/disk_image.h"
#include "platform/drives/medium_formats.h"
#include "platform/files/io_result.h"

namespace {

// Larger than any diskette (2.88 MB) by far, and a bound on what a hostile ZIP can make the
// program hold: an image that unpacks to more is not read.
constexpr int64_t kLargestImage = 64 << 20;

class UnpackedBytes : public ImageBytes {
 public:
  explicit UnpackedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  ssize_t ReadAt(int64_t offset, char* buffer, size_t length) override {
    const size_t from = static_cast<size_t>(offset);
    const size_t n = std::min(length, bytes_.size() - from);
    std::memcpy(buffer, bytes_.data() + from, n);
    return static_cast<ssize_t>(n);
  }

 private:
  std::string bytes_;
};

// The archive library's reader, freed on every road out.
struct ZipReader {
  archive* reader = archive_read_new();
  ~ZipReader() {
    if (reader) archive_read_free(reader);
  }
};

// The bytes of the entry the reader stands at, when they are whole and no more than the bound.
bool ReadEntry(archive* reader, archive_entry* entry, std::string& bytes) {
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > kLargestImage) return false;
  char block[1 << 16];
  for (;;) {
    const la_ssize_t n = archive_read_data(reader, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) return !bytes.empty();
    if (static_cast<int64_t>(bytes.size()) + n > kLargestImage) return false;
    bytes.append(block, static_cast<size_t>(n));
  }
}

// Whether the reader stands at the next entry.
bool NextEntry(archive* reader, archive_entry*& entry) {
  const int result = archive_read_next_header(reader, &entry);
  return result == ARCHIVE_OK || result == ARCHIVE_WARN;
}

// Which entry (counted among all of them) is the image: the first file named as an image, else
// the ZIP's only file; -1 when there is none.
int ImageEntry(archive* reader) {
  int files = 0, only = -1, named = -1;
  archive_entry* entry = nullptr;
  for (int index = 0; NextEntry(reader, entry); ++index) {
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    ++files;
    only = index;
    const char* name = archive_entry_pathname(entry);
    if (named < 0 && name && IsImageFileName(name)) named = index;
  }
  return named >= 0 ? named : files == 1 ? only : -1;
}

// The ZIP of the descriptor, read from its start by a reader of its own.
bool OpenZip(ZipReader& zip, int fd) {
  return zip.reader && archive_read_support_format_zip(zip.reader) == ARCHIVE_OK && lseek(fd, 0, SEEK_SET) == 0 &&
         archive_read_open_fd(zip.reader, fd, 1 << 16) == ARCHIVE_OK;
}

// The image inside the ZIP at hostPath, whole; false when there is none to be had.
bool UnpackImage(const std::string& hostPath, std::string& bytes) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | O_NONBLOCK);
  if (fd < 0 && errno == EPERM) fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool whole = false;
  int image = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ZipReader zip;
    if (OpenZip(zip, fd)) image = ImageEntry(zip.reader);
  }
  // Once more from the start, to the image's entry.
  ZipReader zip;
  archive_entry* entry = nullptr;
  if (image >= 0 && OpenZip(zip, fd)) {
    for (int index = 0; NextEntry(zip.reader, entry); ++index) {
      if (index != image) continue;
      whole = ReadEntry(zip.reader, entry, bytes);
      break;
    }
  }
  close(fd);
  return whole;
}

}  // namespace

std::unique_ptr<Medium> OpenZippedImage(const std::string& hostPath, int partition, int& code) {
  code = kDriveNotReady;
  std::string bytes;
  if (!UnpackImage(hostPath, bytes)) return nullptr;
  return DiskImage::Open(std::make_unique<UnpackedBytes>(std::move(bytes)), partition, code);
}
