// LZH (LHarc level-0 headers): each header begins with its size, is followed by the member's
// data, and a header size of 0 ends the archive. An archive that begins with a header of level
// 2 or 3 (the form every LHA tool has written for twenty years) goes whole to the archive
// library.
#include <algorithm>

#include "platform/files/io_result.h"
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"

namespace {

constexpr size_t kLzhRead = 34;  // the fixed part and the first 12 name bytes
constexpr size_t kNameLengthAt = 21;
constexpr uint8_t kLongestName = 12;
constexpr size_t kLevelAt = 20;

class LzhFormat : public ArchiveFormat {
 public:
  bool ReadFirst(ArchiveWalk& walk) override {
    Read(walk, 0);
    return walk.Byte(3) == 'l' && walk.Byte(4) == 'h' && HeaderSize(walk) != 0;
  }
  bool Continues(const ArchiveWalk& walk) const override {
    return !bad_ && HeaderSize(walk) != 0;
  }
  std::string MemberName(const ArchiveWalk& walk) const override {
    uint8_t length = std::min(walk.Byte(kNameLengthAt), kLongestName);
    return std::string(reinterpret_cast<const char*>(walk.header + kNameLengthAt + 1), length);
  }
  uint8_t MemberAttr(const ArchiveWalk& walk) const override { return walk.Byte(19); }
  double MemberBytes(const ArchiveWalk& walk) const override { return walk.Long(11); }
  uint16_t MemberDate(const ArchiveWalk& walk) const override { return walk.Word(17); }
  uint16_t MemberTime(const ArchiveWalk& walk) const override { return walk.Word(15); }
  void Advance(ArchiveWalk& walk) override {
    Read(walk, walk.position + HeaderSize(walk) + 2 + walk.Long(7));
  }
  bool Damaged(const ArchiveWalk& walk) const override {
    return bad_ || walk.Byte(kNameLengthAt) > kLongestName;
  }
  const std::string& Mark() const override { return kLzhCorruptMark; }

 private:
  static uint8_t HeaderSize(const ArchiveWalk& walk) { return walk.Byte(0); }
  // Every header read decides "bad": a name too long for a DOS name, a position beyond the end,
  // a header the end of the file cuts (its size byte and the size it gives must all be there;
  // nothing at all at the very end is a normal end, as some archivers write no end byte), or a
  // header of level 2 or 3, whose fields lie elsewhere and would make members of stray bytes.
  void Read(ArchiveWalk& walk, int64_t at) {
    walk.ReadHeaderAt(at, kLzhRead);
    uint8_t size = HeaderSize(walk);
    bool cut = size != 0 && !walk.Holds(std::min<size_t>(size + 2u, kLzhRead));
    cut = cut || (size != 0 && walk.position + size + 2 > walk.size);
    const bool unknownLevel = size != 0 && walk.Byte(kLevelAt) > 1;
    bad_ = (walk.Byte(kNameLengthAt) > kLongestName && size != 0) || walk.pastEnd || cut ||
           unknownLevel;
  }
  bool bad_ = false;
};

// Whether the header read last is one of level 2 or 3: its method where every level has it
// ("-lh5-", "-lzs-") and its level byte. Its first byte, the low byte of a 16-bit size there,
// may well be 0, which a level-0 walk takes for the end.
bool AtNewerLevel(const ArchiveWalk& walk) {
  const uint8_t level = walk.Byte(kLevelAt);
  return (level == 2 || level == 3) && walk.Byte(2) == '-' && walk.Byte(3) == 'l' && walk.Byte(6) == '-';
}

// Whether the archive begins with a header of level 2 or 3: such an archive is read whole by
// the library. An archive that begins at level 0 or 1 stays exactly as the reader lists it
// (a header of a newer level later on ends its walk as damage, as ever).
bool BeginsAtNewerLevel(DataFile& archive) {
  if (IoPending() || !archive.IsOpen()) return false;  // the frame tells of it
  ArchiveWalk walk(archive);
  walk.size = archive.FileSize();
  if (IoResult() != 0 || walk.size < 0) walk.size = 0;
  walk.ReadHeaderAt(0, kLzhRead);
  DiscardIoResult();
  return AtNewerLevel(walk);
}

}  // namespace

void ReadLzhDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                      DataFile& archive) {
  if (BeginsAtNewerLevel(archive)) {
    ReadLibraryArchive(volume, path, entry, archive, kLzhCorruptMark);
    return;
  }
  LzhFormat format;
  ReadArchiveDirectory(volume, path, entry, archive, format);
}

bool ListLzhMembers(DataFile& archive, const StoredMemberVisit& visit) {
  LzhFormat format;
  return ListStoredMembers(archive, format, visit);
}
