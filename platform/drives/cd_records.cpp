// Directory records of a CD, read sector by sector from the image. The record's layout is the
// one libiso9660 declares (iso9660_dir_t), and its Rock Ridge entries are read by libiso9660's
// own parser; the numbers are taken from their little-endian halves, as every reader of damaged
// CDs does, and every length is checked against the sector before a byte of it is read.
#include "platform/drives/cd_records.h"

#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <cdio/rock.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kRecordFixed = offsetof(iso9660_dir_t, filename) + 1;  // 33: up to the name
constexpr size_t kStampAt = offsetof(iso9660_dir_t, recording_time);
constexpr size_t kFlagsAt = offsetof(iso9660_dir_t, file_flags);
constexpr size_t kNameLengthAt = offsetof(iso9660_dir_t, filename);
constexpr size_t kExtentAt = offsetof(iso9660_dir_t, extent);
constexpr size_t kSizeAt = offsetof(iso9660_dir_t, size);
constexpr size_t kXaLengthAt = offsetof(iso9660_dir_t, xa_length);
static_assert(kRecordFixed == 33 && kStampAt == 18 && kFlagsAt == 25, "the directory record of ECMA-119");

// A directory is read this many sectors at a time.
constexpr uint32_t kChunkSectors = 32;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The library reports what it finds odd through its log; nothing of it may reach the screen.
void Quiet(cdio_log_level_t, const char*) {}

void SilenceLibrary() {
  static const bool silenced = [] {
    cdio_log_set_handler(Quiet);
    return true;
  }();
  (void)silenced;
}

// A Joliet name: UCS-2 (or UTF-16, as later systems write it) in big-endian order, as UTF-8;
// a unit that stands for no character becomes "_".
std::string FromUcs2(const uint8_t* p, size_t length) {
  std::string out;
  out.reserve(length);
  auto put = [&out](uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i + 1 < length; i += 2) {
    const uint32_t unit = (static_cast<uint32_t>(p[i]) << 8) | p[i + 1];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
      const uint32_t low = (static_cast<uint32_t>(p[i + 2]) << 8) | p[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        put(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (unit == 0 || (unit >= 0xD800 && unit < 0xE000)) put('_');
    else put(unit);
  }
  return out;
}

// The Rock Ridge name of a record, empty when it has none. The library's parser trusts the
// lengths inside the entries, so it is given a copy of the record with room to spare around
// it: whatever it reads past the record is zeros of the copy, never bytes past the sector.
std::string RockName(const uint8_t* record, size_t length, uint8_t skip) {
  alignas(8) uint8_t copy[1024] = {};
  std::memcpy(copy, record, length);
  char name[2048] = {};
  alignas(8) uint8_t statBytes[sizeof(iso9660_stat_t) + 8] = {};
  auto* stat = reinterpret_cast<iso9660_stat_t*>(statBytes);
  stat->rr.b3_rock = dunno;
  stat->rr.s_rock_offset = skip;
  const int n = get_rock_ridge_filename(reinterpret_cast<iso9660_dir_t*>(copy), name, stat);
  free(stat->rr.psz_symlink);
  if (n <= 0) return std::string();
  name[sizeof name - 1] = '\0';
  return name;
}

bool IsSelfRecord(const uint8_t* p) {
  return p[0] >= kRecordFixed + 1 && p[kNameLengthAt] == 1 && p[kRecordFixed] == 0;
}

struct Parse {
  const CdTree& tree;
  std::vector<CdRecord>& records;
  bool open = false;  // the last record is a file whose sections go on in the next record
};

// Takes one record (whole, within its sector) into the list.
void TakeRecord(Parse& parse, const uint8_t* p, size_t length) {
  const size_t nameLength = p[kNameLengthAt];
  const uint8_t* name = p + kRecordFixed;
  if (nameLength == 1 && (name[0] == 0 || name[0] == 1)) return;  // the directory itself, its parent
  const uint8_t flags = p[kFlagsAt];
  if (flags & kCdAssociated) return;
  CdExtent data;
  // The data follow the record's extended attributes, if it has any.
  const uint64_t sector = static_cast<uint64_t>(Le32(p + kExtentAt)) + p[kXaLengthAt];
  data.sector = sector > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sector);
  data.bytes = Le32(p + kSizeAt);
  std::string text = parse.tree.joliet ? FromUcs2(name, nameLength)
                                       : std::string(reinterpret_cast<const char*>(name), nameLength);
  if (parse.open) {
    CdRecord& last = parse.records.back();
    if (last.name == text && !(flags & kCdDirectory)) {
      last.more.push_back(data);
      parse.open = (flags & kCdMoreSections) != 0;
      return;
    }
  }
  CdRecord record;
  record.name = std::move(text);
  record.flags = flags;
  std::memcpy(record.stamp, p + kStampAt, sizeof record.stamp);
  record.data = data;
  if (parse.tree.rockRidge) record.rockName = RockName(p, length, parse.tree.skip);
  parse.open = !(flags & kCdDirectory) && (flags & kCdMoreSections);
  parse.records.push_back(std::move(record));
}

}  // namespace

uint64_t CdRecord::Size() const {
  uint64_t total = data.bytes;
  for (const CdExtent& section : more) total += section.bytes;
  return total;
}

bool ReadCdDirectory(ImageBytes& bytes, const CdTree& tree, const CdExtent& extent, std::vector<CdRecord>& records) {
  SilenceLibrary();
  records.clear();
  const int64_t size = bytes.Size();
  const uint64_t sectors = (static_cast<uint64_t>(extent.bytes) + kCdSectorBytes - 1) / kCdSectorBytes;
  const uint64_t start = static_cast<uint64_t>(extent.sector) * kCdSectorBytes;
  if (sectors == 0 || start + sectors * kCdSectorBytes > static_cast<uint64_t>(size)) return false;
  Parse parse{tree, records};
  std::vector<uint8_t> chunk;
  for (uint64_t at = 0; at < sectors; at += kChunkSectors) {
    const uint64_t count = std::min<uint64_t>(kChunkSectors, sectors - at);
    chunk.resize(count * kCdSectorBytes);
    const ssize_t got = bytes.ReadAt(static_cast<int64_t>(start + at * kCdSectorBytes),
                                     reinterpret_cast<char*>(chunk.data()), chunk.size());
    if (got != static_cast<ssize_t>(chunk.size())) return false;
    for (uint64_t s = 0; s < count; ++s) {
      const uint8_t* sector = chunk.data() + s * kCdSectorBytes;
      // The last sector holds only what the directory's length leaves of it.
      const size_t end = at + s + 1 == sectors && extent.bytes % kCdSectorBytes ? extent.bytes % kCdSectorBytes
                                                                                : kCdSectorBytes;
      // Every directory begins with the record of itself: sectors of zeros or of anything else
      // in its place are no directory.
      if (at + s == 0 && !IsSelfRecord(sector)) return false;
      size_t offset = 0;
      while (offset < end) {
        const size_t length = sector[offset];
        if (length == 0) break;  // the rest of the sector is unused: records go on in the next
        if (length < kRecordFixed + 1 || offset + length > end) return false;
        if (kRecordFixed + sector[offset + kNameLengthAt] > length) return false;
        TakeRecord(parse, sector + offset, length);
        offset += length;
      }
    }
  }
  return true;
}

void FindRockRidge(ImageBytes& bytes, CdTree& tree) {
  tree.rockRidge = false;
  uint8_t sector[kCdSectorBytes];
  const int64_t at = static_cast<int64_t>(tree.root.sector) * kCdSectorBytes;
  if (at + static_cast<int64_t>(kCdSectorBytes) > bytes.Size() ||
      bytes.ReadAt(at, reinterpret_cast<char*>(sector), sizeof sector) != static_cast<ssize_t>(sizeof sector))
    return;
  const size_t length = sector[0];
  const size_t nameLength = sector[kNameLengthAt];
  size_t use = kRecordFixed + nameLength;
  if (use % 2) ++use;
  // "SP", its length 7, version 1, the check bytes 0xBE 0xEF, then the bytes every record
  // skips before its own entries.
  if (length < use + 7 || length > kCdSectorBytes) return;
  const uint8_t* sp = sector + use;
  if (sp[0] != 'S' || sp[1] != 'P' || sp[2] < 7 || sp[4] != 0xBE || sp[5] != 0xEF) return;
  tree.rockRidge = true;
  tree.skip = sp[6];
}

int32_t PackCdStamp(const uint8_t stamp[7]) {
  int year = 1900 + stamp[0];
  if (year < 1980) return static_cast<int32_t>(((1u << 5) | 1u) << 16);  // before DOS time: 1980-01-01
  if (year > 2107) year = 2107;
  const int month = stamp[1] >= 1 && stamp[1] <= 12 ? stamp[1] : 1;
  const int day = stamp[2] >= 1 && stamp[2] <= 31 ? stamp[2] : 1;
  const int hour = stamp[3] < 24 ? stamp[3] : 0;
  const int minute = stamp[4] < 60 ? stamp[4] : 0;
  const int second = stamp[5] < 60 ? stamp[5] : 0;
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return static_cast<int32_t>((date << 16) | time);
}
