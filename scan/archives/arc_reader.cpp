// ARC and PAK: a chain of headers, each marked 1Ah, each followed by its member's data, ended by
// a header of type 0.
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"

namespace {

constexpr uint8_t kArcMarker = 0x1A;
constexpr size_t kArcHeader = 29;
// The oldest form (type 1) has no uncompressed size field: its members are stored as they are.
constexpr size_t kArcOldHeader = 25;
// The end of the archive is the marker and a type byte of 0.
constexpr size_t kArcEndHeader = 2;

class ArcFormat : public ArchiveFormat {
 public:
  bool ReadFirst(ArchiveWalk& walk) override {
    Read(walk, 0);
    return walk.Byte(0) == kArcMarker;
  }
  bool Continues(const ArchiveWalk& walk) const override {
    return walk.Byte(1) != 0 && walk.Byte(0) == kArcMarker && !walk.ioError && !walk.pastEnd &&
           !cut_;
  }
  std::string MemberName(const ArchiveWalk& walk) const override {
    return walk.ZeroEnded(2, 13);
  }
  double MemberBytes(const ArchiveWalk& walk) const override {
    return Old(walk) ? walk.Long(15) : walk.Long(25);
  }
  uint16_t MemberDate(const ArchiveWalk& walk) const override { return walk.Word(19); }
  uint16_t MemberTime(const ArchiveWalk& walk) const override { return walk.Word(21); }
  void Advance(ArchiveWalk& walk) override {
    int64_t length = static_cast<int64_t>(Old(walk) ? kArcOldHeader : kArcHeader);
    Read(walk, walk.position + length + walk.Long(15));
  }
  bool Damaged(const ArchiveWalk& walk) const override {
    return walk.pastEnd || cut_ || walk.Byte(0) != kArcMarker;
  }
  const std::string& Mark() const override { return kArcCorruptMark; }

 private:
  static bool Old(const ArchiveWalk& walk) { return walk.Byte(1) == 1; }
  // A header the end of the file cuts is no member; an end header needs only its two bytes.
  void Read(ArchiveWalk& walk, int64_t at) {
    walk.ReadHeaderAt(at, kArcHeader);
    if (walk.pastEnd || walk.ioError || walk.Byte(0) != kArcMarker) return;
    size_t needed = walk.Byte(1) == 0 ? kArcEndHeader : Old(walk) ? kArcOldHeader : kArcHeader;
    if (!walk.Holds(needed)) cut_ = true;
  }
  bool cut_ = false;
};

}  // namespace

void ReadArcDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                      DataFile& archive) {
  ArcFormat format;
  ReadArchiveDirectory(volume, path, entry, archive, format);
}

bool ListArcMembers(DataFile& archive, const StoredMemberVisit& visit) {
  ArcFormat format;
  return ListStoredMembers(archive, format, visit);
}
