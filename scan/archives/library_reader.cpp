// The archives of today, read through the archive library: the members listed first, then
// named as a tree of folders (platform/archives/member_tree.h) and catalogued as a directory
// tree is, one listing a folder.
#include <vector>

#include "catalog/catalog.h"
#include "catalog/masks.h"
#include "catalog/real_names.h"
#include "platform/archives/library_archive.h"
#include "platform/archives/member_tree.h"
#include "platform/files/file_attributes.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/run/heap.h"
#include "scan/archives/archive_frame.h"
#include "scan/archives/archive_reader.h"
#include "scan/scan_progress.h"
#include "ui/failure_boxes.h"

namespace {

// The same reserves as the other readers: below the first no archive is started, below the
// second no member is added.
constexpr int64_t kArchiveReserve = 5000;
constexpr int64_t kMemberReserve = 82;

// What the members of one archive are catalogued from and into.
struct Cataloguing {
  const std::vector<LibraryMember>& members;
  const MemberTree& tree;
  CatalogNode* volume;
  int32_t folderStamp;  // of a folder the archive names only on the way to its members
  bool memoryLow = false;
};

uint8_t AttrOf(const LibraryMember& m) {
  uint8_t attr = 0;
  switch (m.type) {
    case LibraryMember::Type::kDirectory: attr = attrs::kDirectory; break;
    case LibraryMember::Type::kFile:
    case LibraryMember::Type::kHardlink: attr = attrs::kArchive; break;
    // Neither a file nor a directory, as a host walk reports a link it does not follow.
    default: attr = attrs::kSystem; break;
  }
  return m.readOnly ? static_cast<uint8_t>(attr | attrs::kReadOnly) : attr;
}

// The node of one entry of a folder, or nullptr when the masks leave it out.
CatalogNode* MakeEntry(Cataloguing& c, const MemberEntry& e, const CatalogNode& listing) {
  const bool folder = e.folder >= 0;
  if (!folder && !PassesMasks(e.dosName)) return nullptr;
  CatalogNode* node = AllocateNode();
  node->name.Set(SafeMemberName(e.dosName));
  if (e.member >= 0) {
    const LibraryMember& m = c.members[static_cast<size_t>(e.member)];
    node->attr = folder ? static_cast<uint8_t>(AttrOf(m) | attrs::kDirectory) : AttrOf(m);
    node->bytes = folder ? -1.0 : static_cast<double>(m.size);
    node->stamp = PackHostTime(static_cast<time_t>(m.mtime));
  } else {
    node->attr = attrs::kDirectory;
    node->bytes = -1.0;
    node->stamp = c.folderStamp;
  }
  node->diskNumber = listing.diskNumber;
  node->CopyCategory(listing);
  if (e.realName != node->name.View()) real_names::Set(node, e.realName);
  return node;
}

// Makes the listing of folder (its path listingPath) under the volume, its entries in the
// tree's order, then the listings of its folders in turn, as the walk of a host tree does.
void CatalogueFolder(Cataloguing& c, int32_t folder, const std::string& listingPath) {
  if (HeapFree() < kMemberReserve) {
    c.memoryLow = true;
    return;
  }
  CatalogNode* listing = AllocateNode();
  listing->SetListingPath(listingPath);
  listing->diskNumber = c.volume->diskNumber;
  listing->CopyCategory(*c.volume);
  InsertSorted(listing, c.volume);

  const MemberFolder& entries = c.tree.folders[static_cast<size_t>(folder)];
  std::vector<const MemberEntry*> folders;
  CatalogNode* previous = nullptr;
  for (const MemberEntry& e : entries.entries) {
    if (HeapFree() < kMemberReserve) {
      c.memoryLow = true;
      break;
    }
    CatalogNode* node = MakeEntry(c, e, *listing);
    if (!node) continue;
    // The tree's order is the order InsertSorted would give: linked at the end in turn.
    node->parent = listing;
    if (previous) previous->next = node; else listing->child = node;
    previous = node;
    if (e.folder >= 0) folders.push_back(&e);
  }
  MemoryFreeDisplay();
  for (const MemberEntry* e : folders) {
    if (c.memoryLow) return;
    const std::string subPath = listingPath + "\\" + SafeMemberName(e->dosName);
    // Even behind the shortest volume name (":") the path would not fit a listing: the folder
    // stays an entry of its parent, as a directory too deep for the walk does.
    if (subPath.size() + 1 > kMaxListingPath) continue;
    CatalogueFolder(c, e->folder, subPath);
  }
}

}  // namespace

void ReadLibraryArchive(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive,
                        const std::string& mark) {
  const std::string archiveName = entry->Name();
  if (IoResult() != 0 || !archive.IsOpen()) {
    AbortBox("ERROR - contents of" + archiveName + " not cataloged");
    return;
  }
  if (HeapFree() <= kArchiveReserve) {
    archive.Close();
    DiscardIoResult();
    return;
  }
  std::vector<LibraryMember> members;
  const LibraryEnd end = ListLibraryArchive(archive, [&](const LibraryMember& m) {
    // No more members than nodes the heap could still hold: the rest could never be catalogued.
    if (static_cast<int64_t>(members.size() + 1) * kNodeHeapBytes >= HeapFree()) return false;
    members.push_back(m);
    return true;
  });
  archive.Close();
  DiscardIoResult();
  if (end == LibraryEnd::kNotArchive) return;

  const MemberTree tree = BuildMemberTree(members);
  const std::string listingPath = path + "\\" + archiveName;
  ShowScanDirectory(listingPath);  // where the scan shows the directory it is reading
  Cataloguing c{members, tree, volume, entry->stamp};
  CatalogueFolder(c, 0, listingPath);
  if (c.memoryLow) {
    // What was read stays; the archive is not marked, as with the other readers.
    MemoryLowBox();
    return;
  }
  if (MarksArchive(end)) entry->SetComment(mark);
}

void Read7zDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive) {
  ReadLibraryArchive(volume, path, entry, archive, k7zCorruptMark);
}
void ReadRarDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive) {
  ReadLibraryArchive(volume, path, entry, archive, kRarCorruptMark);
}
void ReadCabDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive) {
  ReadLibraryArchive(volume, path, entry, archive, kCabCorruptMark);
}
void ReadTarDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive) {
  ReadLibraryArchive(volume, path, entry, archive, kTarCorruptMark);
}
void ReadIsoDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive) {
  ReadLibraryArchive(volume, path, entry, archive, kIsoCorruptMark);
}
