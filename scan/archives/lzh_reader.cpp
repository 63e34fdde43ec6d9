// LZH (LHarc level-0 and level-1 headers): each header begins with its size, is followed by
// the member's data, and a header size of 0 ends the archive. An archive that begins with a
// header of level 2 or 3 (the form every LHA tool has written for twenty years) goes whole to
// the archive library.
#include <algorithm>

#include "platform/files/io_result.h"
#include "platform/text/cp437.h"
#include "platform/text/name_fold.h"
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"

namespace {

constexpr size_t kLzhRead = 34;  // the fixed part and the first 12 name bytes
constexpr size_t kNameLengthAt = 21;
constexpr uint8_t kLongestName = 12;
constexpr size_t kLevelAt = 20;
// Level 1: after the name come its CRC, the system it was made on and the size of the first
// extended header; extended headers of a file name (1) and a directory (2) hold the whole path.
constexpr size_t kNameAt = kNameLengthAt + 1;
constexpr uint8_t kExtendedFileName = 0x01;
constexpr uint8_t kExtendedDirectory = 0x02;
constexpr int kMostExtendedHeaders = 64;
constexpr uint8_t kMsDos = 'M';
// The separator of a stored path's parts, as the LHa archivers write it.
constexpr char kLhaSeparator = '\xFF';

// A stored path as UTF-8, its parts joined by "/" as the archivers list them: DOS's are in code
// page 437, others' in UTF-8 where the bytes are that.
std::string PathAsUtf8(std::string path, bool fromDos) {
  for (char& ch : path)
    if (ch == kLhaSeparator) ch = '/';
  return !fromDos && IsUtf8(path) ? path : Cp437NameToUtf8(path);
}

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
  std::string StoredName(ArchiveWalk& walk) override {
    const uint8_t nameLength = walk.Byte(kNameLengthAt);
    std::string name(reinterpret_cast<const char*>(walk.header + kNameAt), std::min(nameLength, kLongestName));
    if (walk.Byte(kLevelAt) != 1) return PathAsUtf8(name, true);
    // A level-1 header: the system byte after the name's CRC, then the extended headers, which
    // lie within the member's packed size.
    uint8_t tail[3] = {};
    const int64_t tailAt = walk.position + kNameAt + nameLength + 2;
    const bool ioError = walk.ioError;
    if (walk.Fetch(tailAt, tail, sizeof tail) != sizeof tail) {
      walk.ioError = ioError;
      return std::string();
    }
    const bool fromDos = tail[0] == kMsDos;
    std::string directory;
    int64_t at = walk.position + HeaderSize(walk) + 2;
    const int64_t end = at + walk.Long(7);
    size_t next = static_cast<size_t>(tail[1] | tail[2] << 8);
    for (int n = 0; next >= 3 && n < kMostExtendedHeaders && at + static_cast<int64_t>(next) <= end; ++n) {
      std::string block(next, '\0');
      if (walk.Fetch(at, reinterpret_cast<uint8_t*>(block.data()), next) != next) break;
      const std::string data = block.substr(1, next - 3);
      if (block[0] == kExtendedFileName) name = data;
      if (block[0] == kExtendedDirectory) directory = data;
      at += static_cast<int64_t>(next);
      next = static_cast<uint8_t>(block[next - 2]) | static_cast<uint8_t>(block[next - 1]) << 8;
    }
    walk.ioError = ioError;
    if (!directory.empty() && directory.back() != kLhaSeparator) directory += kLhaSeparator;
    return PathAsUtf8(directory + name, fromDos);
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
