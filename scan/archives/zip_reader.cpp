// ZIP: the local file headers walked from the start of the file. The central directory is read
// only when a local header does not give its member's sizes (written with a data descriptor, or
// ZIP64 markers in place of the sizes): the sizes are then taken from the central directory
// entry of the same local header, so a streamed archive is listed whole.
#include <algorithm>
#include <vector>

#include "platform/text/cp437.h"
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"

namespace {

constexpr size_t kZipHeader = 30;
constexpr uint32_t kLocalSignature = 0x04034B50;       // PK 3 4
constexpr uint32_t kCentralSignature = 0x02014B50;     // PK 1 2
constexpr uint32_t kEndSignature = 0x06054B50;         // PK 5 6
constexpr uint32_t kZip64EndSignature = 0x06064B50;    // PK 6 6
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;  // PK 6 7
constexpr uint32_t kDescriptorSignature = 0x08074B50;  // PK 7 8
constexpr uint16_t kDescriptorFlag = 0x0008;
constexpr uint16_t kUtf8Flag = 0x0800;  // the name and comment are UTF-8, not code page 437
constexpr uint32_t kSaturated = 0xFFFFFFFF;  // "see the ZIP64 extra field"
constexpr size_t kEndRecord = 22;
constexpr size_t kLocator = 20;
constexpr size_t kCentralHeader = 46;
// A data descriptor: optional signature, CRC, then two sizes of 4 bytes (8 in ZIP64 form).
constexpr int64_t kLongestDescriptor = 24;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }
uint64_t Get64(const uint8_t* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

// The central directory of an archive, read once on first need, indexed by local header offset.
class CentralIndex {
 public:
  struct Sizes {
    int64_t localAt = 0;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
  };

  // The entry for the local header at localAt, or null (no central directory, or no entry).
  const Sizes* Find(ArchiveWalk& walk, int64_t localAt) {
    if (!loaded_) Load(walk);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), localAt,
                               [](const Sizes& s, int64_t at) { return s.localAt < at; });
    return it != entries_.end() && it->localAt == localAt ? &*it : nullptr;
  }

  // Where the next record begins after a data descriptor that starts at `from`: a local header
  // the central directory knows of, or the central directory itself; -1 when none lies within
  // a descriptor's length.
  int64_t NextRecord(int64_t from) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), from,
                               [](const Sizes& s, int64_t at) { return s.localAt < at; });
    int64_t next = it != entries_.end() ? it->localAt : -1;
    if (start_ >= from && (next < 0 || start_ < next)) next = start_;
    return next >= 0 && next - from <= kLongestDescriptor ? next : -1;
  }

 private:
  void Load(ArchiveWalk& walk) {
    loaded_ = true;
    // The end record lies in the last 22 bytes plus the longest archive comment.
    const int64_t tailLength = std::min<int64_t>(walk.size, kEndRecord + 0xFFFF + kLocator);
    const int64_t tailAt = walk.size - tailLength;
    std::vector<uint8_t> tail(static_cast<size_t>(tailLength));
    tail.resize(walk.Fetch(tailAt, tail.data(), tail.size()));
    for (int64_t i = static_cast<int64_t>(tail.size()) - static_cast<int64_t>(kEndRecord); i >= 0;
         --i) {
      const uint8_t* end = tail.data() + i;
      if (Get32(end) != kEndSignature) continue;
      int64_t at = Get32(end + 16);
      if (Get16(end + 10) == 0xFFFF || Get32(end + 12) == kSaturated || at == kSaturated)
        at = Zip64DirectoryAt(walk, tailAt + i, at);
      if (ReadEntries(walk, at, tailAt + i)) return;
      entries_.clear();
      start_ = -1;
    }
  }

  // Where the ZIP64 end record (found through its locator just before the end record) places
  // the central directory; `at` when there is no such record.
  static int64_t Zip64DirectoryAt(ArchiveWalk& walk, int64_t endAt, int64_t at) {
    uint8_t locator[kLocator];
    if (endAt < static_cast<int64_t>(kLocator) ||
        walk.Fetch(endAt - kLocator, locator, kLocator) != kLocator ||
        Get32(locator) != kZip64LocatorSignature)
      return at;
    const uint64_t recordAt = Get64(locator + 8);
    uint8_t record[56];
    if (recordAt > static_cast<uint64_t>(endAt) ||
        walk.Fetch(static_cast<int64_t>(recordAt), record, sizeof record) != sizeof record ||
        Get32(record) != kZip64EndSignature)
      return at;
    const uint64_t directoryAt = Get64(record + 48);
    return directoryAt <= static_cast<uint64_t>(endAt) ? static_cast<int64_t>(directoryAt) : at;
  }

  // The entries from `at` up to the end record; false when no central directory starts there
  // (an empty one starts right at the end record).
  bool ReadEntries(ArchiveWalk& walk, int64_t at, int64_t endAt) {
    if (at < 0 || at > endAt) return false;
    start_ = at;
    bool any = false;
    uint8_t fixed[kCentralHeader];
    while (at + static_cast<int64_t>(kCentralHeader) <= endAt &&
           walk.Fetch(at, fixed, kCentralHeader) == kCentralHeader &&
           Get32(fixed) == kCentralSignature) {
      any = true;
      const size_t nameLength = Get16(fixed + 28), extraLength = Get16(fixed + 30),
                   commentLength = Get16(fixed + 32);
      Sizes s;
      s.compressed = Get32(fixed + 20);
      s.uncompressed = Get32(fixed + 24);
      s.localAt = Get32(fixed + 42);
      if ((s.compressed == kSaturated || s.uncompressed == kSaturated || s.localAt == kSaturated) &&
          !Zip64Sizes(walk, at + kCentralHeader + nameLength, extraLength, s))
        s.localAt = -1;  // the real values are not to be had: no entry for this member
      if (s.localAt >= 0) entries_.push_back(s);
      at += static_cast<int64_t>(kCentralHeader + nameLength + extraLength + commentLength);
    }
    if (!any && start_ != endAt) return false;
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Sizes& a, const Sizes& b) { return a.localAt < b.localAt; });
    return true;
  }

  // The ZIP64 extra field (tag 1) holds, in this order, each of the uncompressed size, the
  // compressed size and the local header offset that the fixed part gives as 0xFFFFFFFF.
  static bool Zip64Sizes(ArchiveWalk& walk, int64_t extraAt, size_t extraLength, Sizes& s) {
    std::vector<uint8_t> extra(extraLength);
    if (walk.Fetch(extraAt, extra.data(), extraLength) != extraLength) return false;
    for (size_t p = 0; p + 4 <= extraLength;) {
      const uint16_t tag = Get16(&extra[p]);
      const size_t length = Get16(&extra[p + 2]);
      p += 4;
      if (p + length > extraLength) return false;
      if (tag == 1) {
        size_t q = p;
        for (auto* field : {&s.uncompressed, &s.compressed}) {
          if (*field != kSaturated) continue;
          if (q + 8 > p + length) return false;
          *field = Get64(&extra[q]);
          q += 8;
        }
        if (s.localAt == kSaturated) {
          if (q + 8 > p + length) return false;
          const uint64_t localAt = Get64(&extra[q]);
          if (localAt > static_cast<uint64_t>(INT64_MAX)) return false;
          s.localAt = static_cast<int64_t>(localAt);
        }
        return true;
      }
      p += length;
    }
    return false;
  }

  bool loaded_ = false;
  int64_t start_ = -1;
  std::vector<Sizes> entries_;  // by local header offset
};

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
  std::string StoredName(ArchiveWalk& walk) override {
    const size_t length = walk.Word(26);
    std::string stored(length, '\0');
    // The name's first bytes are in the header; the rest is read through the walk's window, and
    // a read that fails only leaves the member without its stored name.
    const bool ioError = walk.ioError;
    const size_t got = walk.Fetch(walk.position + static_cast<int64_t>(kZipHeader),
                                  reinterpret_cast<uint8_t*>(stored.data()), length);
    walk.ioError = ioError;
    if (got != length) return std::string();
    return (walk.Word(6) & kUtf8Flag) ? stored : Cp437NameToUtf8(stored);
  }
  double MemberBytes(const ArchiveWalk& walk) const override {
    return central_ ? static_cast<double>(central_->uncompressed) : walk.Long(22);
  }
  uint16_t MemberDate(const ArchiveWalk& walk) const override { return walk.Word(12); }
  uint16_t MemberTime(const ArchiveWalk& walk) const override { return walk.Word(10); }
  void Advance(ArchiveWalk& walk) override {
    const int64_t compressed =
        central_ ? static_cast<int64_t>(std::min<uint64_t>(central_->compressed, INT64_MAX / 2))
                 : walk.Long(18);
    int64_t next = walk.position + static_cast<int64_t>(kZipHeader) + compressed +
                   walk.Word(26) + walk.Word(28);
    if (central_ && (walk.Word(6) & kDescriptorFlag)) next = PastDescriptor(walk, next);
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
    central_ = nullptr;
    walk.ReadHeaderAt(at, kZipHeader);
    if (walk.pastEnd || walk.ioError) return;
    if (walk.Long(0) != kLocalSignature) return;
    if (!walk.Holds(kZipHeader)) {
      cut_ = true;
      return;
    }
    walk.ReadMore(kZipHeader, NameLength(walk));
    if (!walk.ioError && !walk.Holds(kZipHeader + NameLength(walk))) cut_ = true;
    if (cut_ || walk.ioError) return;
    // Sizes that follow the data, or stand in the ZIP64 extra field: the central directory's.
    if ((walk.Word(6) & kDescriptorFlag) || walk.Long(18) == kSaturated ||
        walk.Long(22) == kSaturated) {
      // The central directory is read through the file window; the header stays as it is.
      central_ = index_.Find(walk, at);
      if (walk.ioError) central_ = nullptr;
    }
  }
  // The data descriptor that follows the member's data at `dataEnd`: its length depends on
  // whether it has a signature and on the size form, so the next record is the one the central
  // directory places just after it; failing that, the descriptor is taken in its usual form.
  int64_t PastDescriptor(ArchiveWalk& walk, int64_t dataEnd) const {
    const int64_t known = index_.NextRecord(dataEnd);
    if (known >= 0) return known;
    uint8_t signature[4] = {};
    walk.Fetch(dataEnd, signature, sizeof signature);
    return dataEnd + (Get32(signature) == kDescriptorSignature ? 16 : 12);
  }

  CentralIndex index_;
  const CentralIndex::Sizes* central_ = nullptr;  // of the current member, when used
  bool cut_ = false;
};

}  // namespace

void ReadZipDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                      DataFile& archive) {
  ZipFormat format;
  ReadArchiveDirectory(volume, path, entry, archive, format);
}

bool ListZipMembers(DataFile& archive, const StoredMemberVisit& visit) {
  ZipFormat format;
  return ListStoredMembers(archive, format, visit);
}
