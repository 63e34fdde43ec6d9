// ZOO: an archive header pointing at the first directory entry; the entries form a chain
// through their next-entry fields, ended by an entry whose next field is 0.
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"
#include "ui/screen_helpers.h"

namespace {

constexpr uint32_t kZooTag = 0xFDC4A7DC;
constexpr size_t kZooArchiveHeader = 34;
constexpr size_t kZooEntry = 56;

class ZooFormat : public ArchiveFormat {
 public:
  bool ReadFirst(ArchiveWalk& walk) override {
    walk.ReadHeaderAt(0, kZooArchiveHeader);
    int64_t first = walk.size + 1;
    if (walk.Holds(kZooArchiveHeader) && walk.Long(20) == kZooTag) first = walk.Long(24);
    Read(walk, first);
    return !walk.pastEnd && walk.Long(0) == kZooTag;
  }
  bool Continues(const ArchiveWalk& walk) const override {
    return walk.Long(0) == kZooTag && walk.Long(6) != 0 && !walk.pastEnd && !cut_ && !looped_;
  }
  std::string MemberName(const ArchiveWalk& walk) const override {
    return walk.ZeroEnded(38, 13);
  }
  // Masks see the name as stored; the catalogue keeps it in capitals.
  std::string CataloguedName(const std::string& name) const override { return UpperCase(name); }
  double MemberBytes(const ArchiveWalk& walk) const override { return walk.Long(20); }
  uint16_t MemberDate(const ArchiveWalk& walk) const override { return walk.Word(14); }
  uint16_t MemberTime(const ArchiveWalk& walk) const override { return walk.Word(16); }
  void Advance(ArchiveWalk& walk) override {
    int64_t next = walk.Long(6);
    // A chain that points back (or into the entry itself) would never end.
    if (next < walk.position + static_cast<int64_t>(kZooEntry)) {
      looped_ = true;
      return;
    }
    Read(walk, next);
  }
  bool Damaged(const ArchiveWalk& walk) const override {
    return walk.pastEnd || cut_ || looped_ || walk.Long(0) != kZooTag;
  }
  const std::string& Mark() const override { return kZooCorruptMark; }
  bool UpperCaseListing() const override { return true; }

 private:
  // An entry the end of the file cuts is no member.
  void Read(ArchiveWalk& walk, int64_t at) {
    walk.ReadHeaderAt(at, kZooEntry);
    if (!walk.pastEnd && walk.Long(0) == kZooTag && !walk.Holds(kZooEntry)) cut_ = true;
  }
  bool cut_ = false;
  bool looped_ = false;
};

}  // namespace

void ReadZooDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                      DataFile& archive) {
  ZooFormat format;
  ReadArchiveDirectory(volume, path, entry, archive, format);
}

bool ListZooMembers(DataFile& archive, const StoredMemberVisit& visit) {
  ZooFormat format;
  return ListStoredMembers(archive, format, visit);
}
