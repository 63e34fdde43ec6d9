#include "scan/archives/archive_frame.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/masks.h"
#include "catalog/real_names.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"
#include "scan/scan_progress.h"
#include "ui/failure_boxes.h"

namespace {

// Below this much free heap no archive is started; below kMemberReserve no member is added.
constexpr int64_t kArchiveReserve = 5000;
constexpr int64_t kMemberReserve = 82;

// Takes a pending I/O result left by a read, so it neither blocks later file operations nor
// reaches the scan's error box: a failed read only ends the walk.
bool TookIoError() { return IoResult() != 0; }

// The stored name beside the member, when it is not the catalogued name as a host would write
// it (the catalogued name is the first twelve bytes, with the bytes a catalogue line cannot hold
// replaced).
void KeepStoredName(const CatalogNode* member, const std::string& stored) {
  if (!stored.empty() && stored != Cp437NameToUtf8(member->name.View())) real_names::Set(member, stored);
}

}  // namespace

size_t ArchiveWalk::Fetch(int64_t at, uint8_t* dest, size_t count) {
  size_t got = 0;
  while (got < count && !ioError) {
    const int64_t want = at + static_cast<int64_t>(got);
    if (want < windowAt || want >= windowAt + static_cast<int64_t>(windowLength)) {
      if (want >= size) break;
      windowAt = want;
      windowLength = 0;
      file.Seek(want);
      if (!TookIoError()) windowLength = file.BlockRead(window, kWindowBytes);
      ioError = TookIoError();
      if (ioError) windowLength = 0;
      if (windowLength == 0) break;
    }
    const size_t offset = static_cast<size_t>(want - windowAt);
    const size_t n = std::min(count - got, windowLength - offset);
    std::memcpy(dest + got, window + offset, n);
    got += n;
  }
  return got;
}

void ArchiveWalk::ReadHeaderAt(int64_t at, size_t count) {
  std::memset(header, 0, sizeof header);
  bytesRead = 0;
  ioError = false;
  position = at;
  if (at > size || at < 0) {
    pastEnd = true;
    return;
  }
  if (count > sizeof header) count = sizeof header;
  bytesRead = Fetch(at, header, count);
  if (ioError) {
    std::memset(header, 0, sizeof header);
    bytesRead = 0;
  }
}

void ArchiveWalk::ReadMore(size_t offset, size_t count) {
  if (ioError || offset >= sizeof header) return;
  if (count > sizeof header - offset) count = sizeof header - offset;
  if (bytesRead < offset) return;  // the fixed part was already cut short
  size_t got = Fetch(position + static_cast<int64_t>(offset), header + offset, count);
  if (!ioError) bytesRead = offset + got;
}

std::string ArchiveWalk::ZeroEnded(size_t offset, size_t limit) const {
  std::string name;
  for (size_t i = 0; i < limit && offset + i < sizeof header; ++i) {
    uint8_t ch = header[offset + i];
    if (ch == 0) break;
    if (name.size() < kNameCapacity) name.push_back(static_cast<char>(ch));
  }
  return name;
}

int32_t PackMemberStamp(uint16_t date, uint16_t time) {
  // Splitting the words into their fields and packing them again gives the words side by side.
  return static_cast<int32_t>(static_cast<uint32_t>(date) << 16 | time);
}

std::string SafeMemberName(std::string name) {
  for (char& ch : name)
    if (ch == '\r' || ch == '\n' || ch == '\x1A') ch = '_';
  // A first byte 0xAF is how a removed entry is known: the member would vanish from the
  // written catalogue and from the browser.
  if (!name.empty() && static_cast<uint8_t>(name[0]) == 0xAF) name[0] = '_';
  return name;
}

void ReadArchiveDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                          DataFile& archive, ArchiveFormat& format) {
  const std::string archiveName = entry->Name();
  ArchiveWalk walk(archive);
  if (TookIoError() || !walk.file.IsOpen()) {
    AbortBox("ERROR - contents of" + archiveName + " not cataloged");
    return;
  }
  walk.size = walk.file.FileSize();
  if (TookIoError() || walk.size < 0) walk.size = 0;

  if (!format.ReadFirst(walk) || HeapFree() <= kArchiveReserve) {
    walk.file.Close();
    DiscardIoResult();
    return;
  }

  std::string listingPath = path + "\\" + archiveName;
  if (format.UpperCaseListing()) listingPath = UpperCase(listingPath);
  CatalogNode* listing = AllocateNode();
  listing->SetListingPath(listingPath);
  listing->diskNumber = volume->diskNumber;
  listing->CopyCategory(*volume);
  ShowScanDirectory(listingPath);  // where the scan shows the directory it is reading
  InsertSorted(listing, volume);

  walk.pastEnd = false;
  while (format.Continues(walk)) {
    const std::string stored = SafeMemberName(format.MemberName(walk));
    if (HeapFree() < kMemberReserve) {
      MemoryLowBox();
      walk.file.Close();
      DiscardIoResult();
      return;
    }
    if (PassesMasks(stored)) {
      CatalogNode* member = AllocateNode();
      member->name.Set(format.CataloguedName(stored));
      member->attr = format.MemberAttr(walk);
      member->bytes = format.MemberBytes(walk);
      member->stamp = PackMemberStamp(format.MemberDate(walk), format.MemberTime(walk));
      member->diskNumber = volume->diskNumber;
      member->CopyCategory(*volume);
      KeepStoredName(member, format.StoredName(walk));
      MemoryFreeDisplay();
      InsertSorted(member, listing);
    }
    format.Advance(walk);
  }
  if (format.Damaged(walk)) entry->SetComment(format.Mark());
  walk.file.Close();
  DiscardIoResult();
}

bool ListStoredMembers(DataFile& archive, ArchiveFormat& format, const StoredMemberVisit& visit) {
  ArchiveWalk walk(archive);
  if (TookIoError() || !walk.file.IsOpen()) return false;
  walk.size = walk.file.FileSize();
  if (TookIoError() || walk.size < 0) walk.size = 0;
  const bool read = format.ReadFirst(walk);
  walk.pastEnd = false;
  while (read && format.Continues(walk)) {
    StoredMember member;
    member.catalogued = format.CataloguedName(SafeMemberName(format.MemberName(walk)));
    member.stored = format.StoredName(walk);
    if (member.stored.empty()) member.stored = format.MemberName(walk);
    member.bytes = format.MemberBytes(walk);
    member.stamp = PackMemberStamp(format.MemberDate(walk), format.MemberTime(walk));
    visit(member);
    format.Advance(walk);
  }
  walk.file.Close();
  DiscardIoResult();
  return read;
}
