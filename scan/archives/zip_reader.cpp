// ZIP: the local file headers walked from the start of the file; the central directory is
// only recognised as the normal end.
#include <algorithm>

#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"

namespace {

constexpr size_t kZipHeader = 30;
constexpr uint32_t kLocalSignature = 0x04034B50;    // PK 3 4
constexpr uint32_t kCentralSignature = 0x02014B50;  // PK 1 2

class ZipFormat : public ArchiveFormat {
 public:
  bool ReadFirst(ArchiveWalk& walk) override {
    Read(walk, 0);
    return walk.Long(0) == kLocalSignature;
  }
  bool Continues(const ArchiveWalk& walk) const override {
    return walk.Long(0) == kLocalSignature && !walk.ioError && !walk.pastEnd && !cut_;
  }
  std::string MemberName(const ArchiveWalk& walk) const override {
    return std::string(reinterpret_cast<const char*>(walk.header + kZipHeader),
                       std::min<size_t>(NameLength(walk), 12));
  }
  double MemberBytes(const ArchiveWalk& walk) const override { return walk.Long(22); }
  uint16_t MemberDate(const ArchiveWalk& walk) const override { return walk.Word(12); }
  uint16_t MemberTime(const ArchiveWalk& walk) const override { return walk.Word(10); }
  void Advance(ArchiveWalk& walk) override {
    int64_t next = walk.position + static_cast<int64_t>(kZipHeader) + walk.Long(18) +
                   walk.Word(26) + walk.Word(28);
    Read(walk, next);
  }
  bool Damaged(const ArchiveWalk& walk) const override {
    return walk.pastEnd || cut_ || walk.Long(0) != kCentralSignature;
  }
  const std::string& Mark() const override { return kZipCorruptMark; }

 private:
  static size_t NameLength(const ArchiveWalk& walk) {
    return std::min<size_t>(walk.Word(26), 255);
  }
  // The fixed part, then the name. A local header the end of the file cuts is no member.
  void Read(ArchiveWalk& walk, int64_t at) {
    walk.ReadHeaderAt(at, kZipHeader);
    if (walk.pastEnd || walk.ioError) return;
    if (walk.Long(0) != kLocalSignature) return;
    if (!walk.Holds(kZipHeader)) {
      cut_ = true;
      return;
    }
    walk.ReadMore(kZipHeader, NameLength(walk));
    if (!walk.ioError && !walk.Holds(kZipHeader + NameLength(walk))) cut_ = true;
  }
  bool cut_ = false;
};

}  // namespace

void ReadZipDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry) {
  ZipFormat format;
  ReadArchiveDirectory(volume, path, entry, format);
}
