// The volume reader of a drive that holds a disk image: directories are the image's, known by
// the library's entry numbers, and every one is entered once at most, so a damaged image whose
// directories point at one another is walked to an end.
#include <charconv>
#include <unordered_set>

#include "platform/drives/image_drives.h"
#include "platform/drives/volume_reader.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"

namespace {

// Walks and reads the directories of a disk image, and opens its files by DOS name or as a stdio
// stream. OpenImageVolume turns a resolved path into a reader. Its List writes each entry's number
// into the entry's key, and OpenSubdirectory and OpenFile read the number back from there. The set
// of entered directories lasts as long as the reader, so one reader serves one walk.
class ImageDirectory : public VolumeDirectory {
 public:
  explicit ImageDirectory(uint64_t inum) : inum(inum) {}
  uint64_t inum;
};

// An entry with one of these bits is listed only when the mask has that bit too; other bits, such
// as read-only, never hide it.
constexpr uint8_t kSpecialBits = attrs::kHidden | attrs::kSystem | attrs::kDirectory;

// The whole key must be a decimal number that fits: "42" gives 42, while "", "42x" and an
// overflowing number are refused.
bool EntryNumber(const VolumeEntry& entry, uint64_t& inum) {
  const char* first = entry.key.data();
  const char* last = first + entry.key.size();
  auto [ptr, ec] = std::from_chars(first, last, inum);
  return ec == std::errc() && ptr == last && first != last;
}

class ImageVolumeReader : public VolumeReader {
 public:
  ImageVolumeReader(std::shared_ptr<DiskImage> image, uint64_t start) : image_(std::move(image)), start_(start) {}

  std::unique_ptr<VolumeDirectory> OpenStart(int& code) override {
    code = 0;
    // Marks the start as entered, so a subdirectory entry that points back to it is refused.
    entered_.insert(start_);
    return std::make_unique<ImageDirectory>(start_);
  }

  std::unique_ptr<VolumeDirectory> OpenSubdirectory(VolumeDirectory&, const VolumeEntry& entry, int& code) override {
    uint64_t inum = 0;
    // A directory met a second time is a loop of a damaged medium: not entered again.
    if (!(entry.attr & attrs::kDirectory) || !EntryNumber(entry, inum) || !entered_.insert(inum).second) {
      code = kPathNotFound;
      return nullptr;
    }
    code = 0;
    return std::make_unique<ImageDirectory>(inum);
  }

  bool List(VolumeDirectory& dir, uint8_t attrMask, std::vector<VolumeEntry>& entries) override {
    entries.clear();
    if (!image_->List(static_cast<ImageDirectory&>(dir).inum, found_)) return false;
    entries.reserve(found_.size());
    for (ImageEntry& e : found_) {
      // A hidden directory under a mask with only the directory bit still has its hidden bit left
      // over, and is skipped.
      if ((e.attr & kSpecialBits & ~attrMask) != 0) continue;
      VolumeEntry out;
      out.name = std::move(e.name);
      out.attr = e.attr;
      out.time = e.time;
      out.size = e.size;
      out.key = std::to_string(e.inum);
      entries.push_back(std::move(out));
    }
    return true;
  }

  bool StillThere(VolumeDirectory&) override { return true; }  // nothing changes an image

  std::unique_ptr<VolumeFile> OpenFile(VolumeDirectory&, const VolumeEntry& entry, int& code) override {
    uint64_t inum = 0;
    if (!EntryNumber(entry, inum)) {
      code = kFileNotFound;
      return nullptr;
    }
    return image_->OpenFile(inum, code);
  }

 private:
  std::shared_ptr<DiskImage> image_;
  uint64_t start_;
  std::unordered_set<uint64_t> entered_;
  std::vector<ImageEntry> found_;
};

}  // namespace

std::unique_ptr<VolumeReader> OpenImageVolume(const ImagePath& path, int& code) {
  code = path.code;
  if (code != 0) return nullptr;
  if (!path.exists || !(path.entry.attr & attrs::kDirectory)) {
    code = kPathNotFound;
    return nullptr;
  }
  // The reader shares ownership of the image, so the image outlives the path and a change of drive
  // contents.
  return std::make_unique<ImageVolumeReader>(path.image, path.entry.inum);
}

bool OpenImageFileNamed(const std::string& dosName, std::unique_ptr<VolumeFile>& file) {
  file.reset();
  ImagePath path;
  if (!ResolveImagePath(dosName, path)) return false;
  int code = path.code;
  // Checked before the attributes, because a missing name has no entry to judge by.
  if (code == 0 && !path.exists) code = kFileNotFound;
  if (code == 0 && (path.entry.attr & attrs::kDirectory)) code = kAccessDenied;
  if (code == 0) file = path.image->OpenFile(path.entry.inum, code);
  if (!file) SetIoResult(code != 0 ? code : kFileNotFound);
  return true;
}

namespace {

// The position follows the file's own, so relative seeks can be worked out; it starts at 0, so the
// file must be handed over at its start.
struct StreamCookie {
  std::unique_ptr<VolumeFile> file;
  int64_t position = 0;
};

ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  auto* c = static_cast<StreamCookie*>(cookie);
  size_t got = 0;
  // At the end of the file got is 0, which stdio takes as end of file; -1 marks an error.
  if (c->file->Read(buffer, size, got) != 0) return -1;
  c->position += static_cast<int64_t>(got);
  return static_cast<ssize_t>(got);
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<StreamCookie*>(cookie);
  int64_t size = 0;
  int64_t target = *offset;
  // From position 100, an offset of -30 gives 70. If Size fails for SEEK_END, the last branch
  // returns -1.
  if (whence == SEEK_CUR) target += c->position;
  else if (whence == SEEK_END && c->file->Size(size) == 0) target += size;
  else if (whence != SEEK_SET) return -1;
  if (target < 0 || c->file->Seek(target) != 0) return -1;
  // Updated only after the file has moved, so a failed seek changes neither the position nor the
  // caller's offset.
  c->position = target;
  *offset = target;
  return 0;
}

int StreamClose(void* cookie) {
  delete static_cast<StreamCookie*>(cookie);
  return 0;
}

}  // namespace

FILE* VolumeFileStream(std::unique_ptr<VolumeFile> file) {
  auto* cookie = new StreamCookie{std::move(file)};
  cookie_io_functions_t functions{StreamRead, nullptr, StreamSeek, StreamClose};
  FILE* stream = fopencookie(cookie, "rb", functions);
  // Without a stream StreamClose never runs, so the cookie is freed here; otherwise fclose frees
  // it and the file.
  if (!stream) delete cookie;
  return stream;
}
