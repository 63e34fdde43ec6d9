// The volume reader of a drive that holds a medium: directories are the medium's, known by the
// format's entry numbers, and every one is entered once at most, so a damaged medium whose
// directories point at one another is walked to an end.
#include <charconv>
#include <unordered_set>

#include "platform/drives/media_source.h"
#include "platform/files/io_result.h"

namespace {

class MediumDirectory : public VolumeDirectory {
 public:
  explicit MediumDirectory(uint64_t id) : id(id) {}
  uint64_t id;
};

bool EntryNumber(const VolumeEntry& entry, uint64_t& id) {
  const char* first = entry.key.data();
  const char* last = first + entry.key.size();
  auto [ptr, ec] = std::from_chars(first, last, id);
  return ec == std::errc() && ptr == last && first != last;
}

class MediumReader : public VolumeReader {
 public:
  MediumReader(std::shared_ptr<Medium> medium, uint64_t start) : medium_(std::move(medium)), start_(start) {}

  std::unique_ptr<VolumeDirectory> OpenStart(int& code) override {
    code = 0;
    entered_.insert(start_);
    return std::make_unique<MediumDirectory>(start_);
  }

  std::unique_ptr<VolumeDirectory> OpenSubdirectory(VolumeDirectory&, const VolumeEntry& entry, int& code) override {
    uint64_t id = 0;
    // A directory met a second time is a loop of a damaged medium: not entered again.
    if (!(entry.attr & attrs::kDirectory) || !EntryNumber(entry, id) || !entered_.insert(id).second) {
      code = kPathNotFound;
      return nullptr;
    }
    code = 0;
    return std::make_unique<MediumDirectory>(id);
  }

  bool List(VolumeDirectory& dir, uint8_t attrMask, std::vector<VolumeEntry>& entries) override {
    entries.clear();
    if (!medium_->List(static_cast<MediumDirectory&>(dir).id, found_)) return false;
    entries.reserve(found_.size());
    for (MediumEntry& e : found_) {
      if (!SearchFinds(e.attr, attrMask)) continue;
      VolumeEntry out;
      out.name = std::move(e.name);
      out.realName = std::move(e.longName);
      out.attr = e.attr;
      out.time = e.time;
      out.size = e.size;
      out.key = std::to_string(e.id);
      entries.push_back(std::move(out));
    }
    return true;
  }

  bool StillThere(VolumeDirectory&) override { return true; }  // nothing changes the medium

  std::unique_ptr<VolumeFile> OpenFile(VolumeDirectory&, const VolumeEntry& entry, int& code) override {
    uint64_t id = 0;
    if (!EntryNumber(entry, id)) {
      code = kFileNotFound;
      return nullptr;
    }
    return medium_->OpenFile(id, code);
  }

 private:
  std::shared_ptr<Medium> medium_;
  uint64_t start_;
  std::unordered_set<uint64_t> entered_;
  std::vector<MediumEntry> found_;
};

}  // namespace

std::unique_ptr<VolumeReader> MediumVolumeReader(std::shared_ptr<Medium> medium, uint64_t start) {
  return std::make_unique<MediumReader>(std::move(medium), start);
}
