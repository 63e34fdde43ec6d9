// CD images: the volume descriptors, the primary and Joliet trees read directory by directory
// through their extents, and files read from their sections. The bytes come through a reader of
// our own (the program's read-only descriptor, or bytes kept in memory), and every read is held
// to the image's size.
#include "platform/drives/cd_image.h"

#include <cdio/iso9660.h>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "platform/drives/cd_names.h"
#include "platform/drives/cd_records.h"
#include "platform/drives/medium_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/files/file_attributes.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

namespace {

// The volume descriptors start at sector 16; a CD holds a few, and the set ends with a
// terminator. More than this many is no CD.
constexpr uint32_t kFirstDescriptor = 16;
constexpr uint32_t kMostDescriptors = 64;
constexpr uint8_t kPrimaryDescriptor = 1;
constexpr uint8_t kSupplementaryDescriptor = 2;
constexpr uint8_t kTerminator = 255;
constexpr size_t kVolumeIdAt = offsetof(iso9660_pvd_t, volume_id);
constexpr size_t kRootRecordAt = offsetof(iso9660_pvd_t, root_directory_record);
constexpr size_t kEscapesAt = offsetof(iso9660_svd_t, escape_sequences);
static_assert(kRootRecordAt == offsetof(iso9660_svd_t, root_directory_record), "one place for the root in both");

// An entry's number: a directory's or a single-section file's extent (its sector in the high
// half, its length in the low one), or, with the top bit set, the place of a file stored in
// sections in the image's table. No extent reaches the top bit: a sector that far lies past any
// image.
constexpr uint64_t kSectioned = 1ull << 63;
constexpr uint32_t kFarSector = 0x7FFFFFFF;

uint64_t NumberOf(const CdExtent& extent) {
  return (static_cast<uint64_t>(std::min(extent.sector, kFarSector)) << 32) | extent.bytes;
}

CdExtent ExtentOf(uint64_t number) {
  return {static_cast<uint32_t>(number >> 32), static_cast<uint32_t>(number & 0xFFFFFFFF)};
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

CdExtent RootOf(const uint8_t* descriptor) {
  const uint8_t* record = descriptor + kRootRecordAt;
  return {Le32(record + offsetof(iso9660_dir_t, extent)), Le32(record + offsetof(iso9660_dir_t, size))};
}

// The volume identifier as DOS shows a label: eleven characters at most, trailing blanks gone,
// bytes that would break a path or a catalogue line as "_".
std::string LabelOf(const uint8_t* descriptor) {
  std::string text(reinterpret_cast<const char*>(descriptor + kVolumeIdAt), 11);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  for (char& c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch < 0x20 || ch == 0x7F || c == '\\' || c == '/' || c == '*' || c == '?' || c == ':') c = '_';
  }
  return text;
}

// A supplementary descriptor is Joliet's when its escape sequences name UCS-2 (levels 1 to 3).
bool IsJoliet(const uint8_t* descriptor) {
  const uint8_t* e = descriptor + kEscapesAt;
  return e[0] == '%' && e[1] == '/' && (e[2] == '@' || e[2] == 'C' || e[2] == 'E');
}

}  // namespace

struct CdImage::State {
  std::unique_ptr<ImageBytes> bytes;
  CdTree primary;
  CdTree joliet;
  bool hasJoliet = false;
  std::string label;
  // The Joliet directory of each primary directory listed so far, by number: a directory's
  // partner is found when its parent is listed, and the walk always lists the parent first.
  std::unordered_map<uint64_t, uint64_t> jolietOf;
  // The sections of the files stored in sections, by the place their numbers give.
  std::vector<std::vector<CdExtent>> sectioned;
  std::unordered_map<uint64_t, uint64_t> sectionedNumber;  // first section -> number

  uint64_t NumberOfFile(const CdRecord& record) {
    if (record.more.empty()) return NumberOf(record.data);
    const auto [it, fresh] = sectionedNumber.try_emplace(NumberOf(record.data), kSectioned | sectioned.size());
    if (fresh) {
      std::vector<CdExtent> all{record.data};
      all.insert(all.end(), record.more.begin(), record.more.end());
      sectioned.push_back(std::move(all));
    }
    return it->second;
  }

  // Reads the descriptors: false when the bytes hold no ISO 9660 volume.
  bool ReadDescriptors() {
    uint8_t sector[kCdSectorBytes];
    bool found = false;
    for (uint32_t n = kFirstDescriptor; n < kFirstDescriptor + kMostDescriptors; ++n) {
      const int64_t at = static_cast<int64_t>(n) * kCdSectorBytes;
      if (at + static_cast<int64_t>(kCdSectorBytes) > bytes->Size() ||
          bytes->ReadAt(at, reinterpret_cast<char*>(sector), sizeof sector) != static_cast<ssize_t>(sizeof sector))
        break;
      if (sector[1] != 'C' || sector[2] != 'D' || sector[3] != '0' || sector[4] != '0' || sector[5] != '1') break;
      if (sector[0] == kTerminator) break;
      if (sector[0] == kPrimaryDescriptor && !found) {
        found = true;
        primary.root = RootOf(sector);
        label = LabelOf(sector);
      } else if (sector[0] == kSupplementaryDescriptor && !hasJoliet && IsJoliet(sector)) {
        hasJoliet = true;
        joliet.root = RootOf(sector);
        joliet.joliet = true;
      }
    }
    return found;
  }
};

CdImage::CdImage(std::shared_ptr<State> state) : state_(std::move(state)) {}
CdImage::~CdImage() = default;

std::unique_ptr<CdImage> CdImage::Open(const std::string& hostPath, int& code) {
  code = kDriveNotReady;
  std::unique_ptr<ImageBytes> bytes = OpenImageFile(hostPath);
  return bytes ? Open(std::move(bytes), code) : nullptr;
}

std::unique_ptr<CdImage> CdImage::Open(std::unique_ptr<ImageBytes> bytes, int& code) {
  code = kDriveNotReady;
  if (!bytes || bytes->Size() <= 0) return nullptr;
  auto state = std::make_shared<State>();
  state->bytes = std::move(bytes);
  if (!state->ReadDescriptors()) return nullptr;
  FindRockRidge(*state->bytes, state->primary);
  if (state->hasJoliet) state->jolietOf.emplace(NumberOf(state->primary.root), NumberOf(state->joliet.root));
  auto image = std::unique_ptr<CdImage>(new CdImage(std::move(state)));
  std::vector<MediumEntry> root;
  if (!image->List(image->Root(), root)) {
    code = kSectorNotFound;
    return nullptr;
  }
  code = 0;
  return image;
}

uint64_t CdImage::Root() const { return NumberOf(state_->primary.root); }

bool CdImage::Label(std::string& label) {
  label = state_->label;
  return !label.empty();
}

bool CdImage::List(uint64_t dir, std::vector<MediumEntry>& entries) {
  entries.clear();
  State& s = *state_;
  if (dir & kSectioned) return false;
  std::vector<CdRecord> records;
  if (!ReadCdDirectory(*s.bytes, s.primary, ExtentOf(dir), records)) return false;
  // The Joliet listing of the same directory, when its partner is known and can be read.
  std::vector<CdRecord> jolietRecords;
  std::vector<int> partner;
  if (const auto it = s.jolietOf.find(dir); it != s.jolietOf.end()) {
    if (ReadCdDirectory(*s.bytes, s.joliet, ExtentOf(it->second), jolietRecords))
      partner = PairJolietRecords(records, jolietRecords, [&s](bool joliet, const CdExtent& at, std::vector<CdExtent>& files) {
        std::vector<CdRecord> inside;
        if (!ReadCdDirectory(*s.bytes, joliet ? s.joliet : s.primary, at, inside)) return false;
        files.clear();
        for (const CdRecord& r : inside)
          if (!r.IsDirectory()) files.push_back(r.data);
        return true;
      });
  }
  entries.reserve(records.size());
  DirectoryNames aliases;  // stored names DOS could not show, given aliases together
  std::vector<size_t> aliased;
  for (size_t i = 0; i < records.size(); ++i) {
    const CdRecord& r = records[i];
    const bool directory = r.IsDirectory();
    const CdRecord* joliet = !partner.empty() && partner[i] >= 0 ? &jolietRecords[partner[i]] : nullptr;
    MediumEntry out;
    out.id = directory ? NumberOf(r.data) : s.NumberOfFile(r);
    // Every file of a CD is read-only, as the CD extensions of DOS report it.
    out.attr = attrs::kReadOnly;
    if (directory) out.attr |= attrs::kDirectory;
    if (r.flags & kCdHidden) out.attr |= attrs::kHidden;
    out.time = PackCdStamp(r.stamp);
    out.size = directory ? 0 : static_cast<int64_t>(r.Size());
    if (directory && joliet) s.jolietOf[out.id] = NumberOf(joliet->data);
    const std::string shown = CdShownName(r.name);
    // The real name in UTF-8: the Joliet or Rock Ridge name, else the primary name itself in
    // the code page DOS showed it in.
    std::string real = joliet ? CdJolietName(joliet->name) : r.rockName;
    if (real.empty()) real = Cp437ToUtf8(shown);
    const std::string upper = DosUpper(shown);
    if (IsDosName(upper)) {
      out.name = upper;
    } else {
      aliased.push_back(entries.size());
      aliases.entries.push_back({shown, std::string()});
    }
    out.longName = std::move(real);
    entries.push_back(std::move(out));
  }
  if (!aliased.empty()) {
    AssignDosNames(aliases);
    for (size_t k = 0; k < aliased.size(); ++k) entries[aliased[k]].name = aliases.entries[k].dos;
  }
  // A damaged directory may list one name twice: the first one stands, as a lookup finds it.
  std::unordered_set<std::string> seen;
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    MediumEntry& e = entries[i];
    if (e.name.empty() || !seen.insert(DosUpper(e.name)).second) continue;
    if (e.longName == Cp437ToUtf8(e.name)) e.longName.clear();  // a real name only where it says more
    if (kept != i) entries[kept] = std::move(e);
    ++kept;
  }
  entries.resize(kept);
  return true;
}

namespace {

class CdFile : public MediumFile {
 public:
  CdFile(std::shared_ptr<CdImage::State> image, ImageBytes& bytes, std::vector<CdExtent> sections)
      : MediumFile(BytesOf(sections)), image_(std::move(image)), bytes_(bytes), sections_(std::move(sections)) {}

 private:
  static int64_t BytesOf(const std::vector<CdExtent>& sections) {
    int64_t bytes = 0;
    for (const CdExtent& s : sections) bytes += s.bytes;
    return bytes;
  }
  ssize_t ReadAt(int64_t position, char* out, size_t want) override {
    // The section that holds the position, and how far into it.
    int64_t into = position;
    size_t k = 0;
    while (k < sections_.size() && into >= static_cast<int64_t>(sections_[k].bytes)) into -= sections_[k++].bytes;
    if (k == sections_.size()) return 0;
    const int64_t left = static_cast<int64_t>(sections_[k].bytes) - into;
    const int64_t at = static_cast<int64_t>(sections_[k].sector) * kCdSectorBytes + into;
    // Data past the end of the image are missing sectors of a damaged CD.
    if (at >= bytes_.Size()) return 0;
    const size_t room = static_cast<size_t>(std::min<int64_t>({static_cast<int64_t>(want), left, bytes_.Size() - at}));
    return bytes_.ReadAt(at, out, room);
  }

  std::shared_ptr<CdImage::State> image_;  // keeps the bytes read from
  ImageBytes& bytes_;
  std::vector<CdExtent> sections_;
};

}  // namespace

std::unique_ptr<VolumeFile> CdImage::OpenFile(uint64_t file, int& code) {
  std::vector<CdExtent> sections;
  if (file & kSectioned) {
    const uint64_t place = file & ~kSectioned;
    if (place >= state_->sectioned.size()) {
      code = kFileNotFound;
      return nullptr;
    }
    sections = state_->sectioned[place];
  } else {
    sections.push_back(ExtentOf(file));
  }
  code = 0;
  return std::make_unique<CdFile>(state_, *state_->bytes, std::move(sections));
}
