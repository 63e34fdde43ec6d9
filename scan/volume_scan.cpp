#include "scan/volume_scan.h"

#include <algorithm>
#include <set>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/masks.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/drives/volume_reader.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/text/text.h"
#include "scan/archive_kind.h"
#include "scan/archives/archive_reader.h"
#include "scan/scan_progress.h"
#include "ui/failure_boxes.h"

bool pathVolume = false;
std::function<void(const std::string&)> beforeEnterDirectory;
UnlistedDirectories unlistedDirectories;

namespace {

constexpr int64_t kScanHeapReserve = 5000;

// The path typed for a path volume; FillVolumeNode names the volume after it.
std::string typedVolumePath;

std::string CategoryName(int index) {
  if (index < 1 || index > 24) index = 1;
  return settings.categories[index - 1];
}

// The label as DOS gives it: trailing characters below "!" go, inner blanks stay; control
// characters, which would break the catalogue's lines, never reach a name.
std::string CleanLabel(std::string label) {
  label = Cut(label, 11);
  while (!label.empty() && static_cast<uint8_t>(label.back()) < 0x21) label.pop_back();
  for (char& c : label) {
    if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) == 0x7F) c = '_';
  }
  return label;
}

bool HeapShort() { return HeapFree() <= kScanHeapReserve; }

}  // namespace

void ResetVolumeScanRunState() {
  pathVolume = false;
  typedVolumePath.clear();
  unlistedDirectories = UnlistedDirectories();
  beforeEnterDirectory = nullptr;
}

double DriveFreeSpace() {
  const int64_t bytes = DriveFreeBytes(CurrentDriveLetter());
  return bytes < 0 ? 0.0 : static_cast<double>(bytes);
}

void FillVolumeNode(CatalogNode* volume) {
  const int32_t now = PackDateTime(Now());
  if (pathVolume) {
    volume->name.Set(Cut(typedVolumePath + ":", kNameCapacity));
    volume->bytes = static_cast<double>(now);
  } else {
    std::string label;
    if (!ReadDriveLabel(CurrentDriveLetter(), label)) label.clear();
    volume->name.Set(CleanLabel(label) + ":");
    volume->bytes = DriveFreeSpace();
  }
  volume->attr = kVolumeAttr;
  volume->stamp = now;
  volume->ClearComment();
  volume->next = volume->child = volume->parent = nullptr;
  volume->diskNumber = settings.nextDiskNumber;
  volume->SetCategory(CategoryName(settings.currentCategory));
}

bool ReadVolume(CatalogNode* volume, const std::string& source) {
  catalog.memoryLow = false;
  unlistedDirectories = UnlistedDirectories();
  if (pathVolume) {
    typedVolumePath = source;
    // An empty path names no directory; it must not read whatever directory is current.
    if (source.empty()) SetIoResult(kPathNotFound);
    ChangeDirectory(source);
  } else {
    ChangeDirectory(source.substr(0, 1) + ":\\");
  }
  if (IoErrorBox()) return false;
  FillVolumeNode(volume);
  std::string name = volume->Name();
  // A path volume of 12 characters has lost its colon already: nothing more is cut from it.
  if (!name.empty() && name.back() == ':') name.pop_back();
  ShowScanVolume(name);
  ScanDirectory(volume, "");
  FlushScanProgress(true);
  if (catalog.memoryLow) {
    MemoryLowBox();
    return false;
  }
  return true;
}

namespace {

// One volume being walked: the medium's reader and what could not be listed.
struct Walk {
  VolumeReader& reader;
  CatalogNode* volume;
  size_t listingsMade = 0;
};

// A directory whose entries are linked under a listing: each child with the entry it came from.
struct Listed {
  CatalogNode* node;
  uint32_t entry;
};

// The walk notes a directory it could not list while its parent's listing stands: none is
// below another, so each counts.
void NoteUnlisted(Walk& walk, const std::string& path) {
  unlistedDirectories.met.emplace_back(path, walk.listingsMade);
  if (unlistedDirectories.count++ == 0) {
    unlistedDirectories.first = path;
    unlistedDirectories.firstOrder = walk.listingsMade;
  }
}

// Counts again those met with no other above them, and takes the first of them.
void RecountUnlisted() {
  UnlistedDirectories& u = unlistedDirectories;
  std::set<std::string> all;
  for (const auto& [path, order] : u.met) all.insert(path);
  const auto below = [&](const std::string& path) {
    for (size_t cut = path.rfind('\\'); cut != std::string::npos && cut > 0; cut = path.rfind('\\', cut - 1))
      if (all.count(path.substr(0, cut))) return true;
    return false;
  };
  u.count = 0;
  for (const auto& [path, order] : u.met) {
    if (below(path)) continue;
    if (u.count++ == 0 || order < u.firstOrder) {
      u.first = path;
      u.firstOrder = order;
    }
  }
}

// Lists dir into the fresh listing node: one node per entry that enters the catalogue, linked in
// name order, each paired with its entry. False when the directory cannot be read at all.
bool ListInto(Walk& walk, VolumeDirectory& dir, CatalogNode* listing, std::vector<VolumeEntry>& entries,
              std::vector<Listed>& listed) {
  listed.clear();
  // Directories and ordinary files only: hidden and system entries and the label never enter.
  const bool readable = walk.reader.List(dir, attrs::kDirectory | attrs::kArchive, entries);
  for (uint32_t i = 0; i < entries.size(); ++i) {
    if (HeapShort()) break;
    const VolumeEntry& e = entries[i];
    const bool isDirectory = (e.attr & attrs::kDirectory) != 0;
    if ((isDirectory || PassesMasks(e.name)) && !e.name.empty() && e.name[0] != '.') {
      CatalogNode* node = AllocateNode();
      node->name.Set(e.name);
      node->attr = e.attr;
      node->bytes = isDirectory ? -1.0 : static_cast<double>(e.size);
      node->stamp = e.time;
      node->diskNumber = listing->diskNumber;
      node->CopyCategory(*listing);
      // The name the medium stores beside the 8.3 name, kept beside the tree as VFAT keeps it.
      if (!e.realName.empty()) real_names::Set(node, e.realName);
      listed.push_back({node, i});
    }
  }
  // Names of one directory are unique, so name order alone decides, as InsertSorted would.
  std::sort(listed.begin(), listed.end(),
            [](const Listed& a, const Listed& b) { return a.node->name.View() < b.node->name.View(); });
  CatalogNode* previous = nullptr;
  for (const Listed& l : listed) {
    l.node->parent = listing;
    l.node->next = nullptr;
    if (previous) previous->next = l.node; else listing->child = l.node;
    previous = l.node;
  }
  MemoryFreeDisplay();
  if (HeapShort()) catalog.memoryLow = true;
  return readable;
}

// Builds the listing of the open directory dir (path relative to the walk's start), lists it,
// descends into its subdirectories and reads its archives, in name order.
void WalkDirectory(Walk& walk, VolumeDirectory& dir, const std::string& path) {
  CatalogNode* listing = AllocateNode();
  listing->SetListingPath(path);
  listing->diskNumber = walk.volume->diskNumber;
  listing->CopyCategory(*walk.volume);
  InsertSorted(listing, walk.volume);
  ++walk.listingsMade;

  ShowScanDirectory(path);
  FlushScanProgress();
  std::vector<VolumeEntry> entries;
  std::vector<Listed> listed;
  if (!ListInto(walk, dir, listing, entries, listed) && !path.empty()) {
    FreeSubtree(listing);
    --walk.listingsMade;
    NoteUnlisted(walk, path);
    return;
  }

  // The start directory was entered by the caller; any other is checked once before its first
  // archive: when it is gone, its archives went with it.
  bool checked = path.empty();
  for (const Listed& l : listed) {
    if (catalog.memoryLow) break;  // the volume is discarded: nothing more to add
    CatalogNode* entry = l.node;
    const VolumeEntry& found = entries[l.entry];
    const std::string name = entry->Name();
    if (entry->attr & attrs::kDirectory) {
      const std::string subPath = path + "\\" + name;
      // Even behind the shortest volume name (":") the path would not fit a listing.
      if (subPath.size() + 1 > kMaxListingPath) {
        NoteUnlisted(walk, subPath);
        continue;
      }
      if (beforeEnterDirectory) beforeEnterDirectory(name);
      int code = 0;
      std::unique_ptr<VolumeDirectory> sub = walk.reader.OpenSubdirectory(dir, found, code);
      if (!sub) {
        NoteUnlisted(walk, subPath);
        continue;
      }
      WalkDirectory(walk, *sub, subPath);
      continue;
    }
    const ArchiveDirectoryReader read = ReaderOf(ArchiveKind(name));
    if (!read) continue;
    if (path.size() + 1 + name.size() + 1 > kMaxListingPath) {
      NoteUnlisted(walk, path + "\\" + name);
      continue;
    }
    if (!checked) {
      if (!walk.reader.StillThere(dir)) break;
      checked = true;
    }
    DataFile archive;
    archive.ResetReadOnlyIn(walk.reader, dir, found);
    read(walk.volume, path, entry, archive);
    DiscardIoResult();
  }
}

}  // namespace

void ListDirectory(CatalogNode* listing) {
  int code = 0;
  std::unique_ptr<VolumeReader> reader = OpenVolumeAt(CurrentDirectory(), code);
  std::unique_ptr<VolumeDirectory> dir = reader ? reader->OpenStart(code) : nullptr;
  if (!dir) return;
  Walk walk{*reader, listing->parent};
  std::vector<VolumeEntry> entries;
  std::vector<Listed> listed;
  ListInto(walk, *dir, listing, entries, listed);
}

void ScanDirectory(CatalogNode* volume, const std::string& path) {
  if (path.empty()) unlistedDirectories = UnlistedDirectories();
  int code = 0;
  std::unique_ptr<VolumeReader> reader = OpenVolumeAt(CurrentDirectory(), code);
  std::unique_ptr<VolumeDirectory> dir = reader ? reader->OpenStart(code) : nullptr;
  if (!dir) {
    // The directory was entered a moment ago: gone meanwhile, it is an empty volume, as a
    // directory search of it would find nothing.
    CatalogNode* listing = AllocateNode();
    listing->SetListingPath(path);
    listing->diskNumber = volume->diskNumber;
    listing->CopyCategory(*volume);
    InsertSorted(listing, volume);
    return;
  }
  Walk walk{*reader, volume};
  WalkDirectory(walk, *dir, path);
}

std::string UnlistedNotice(const std::string& volumeName, size_t width) {
  const uint32_t n = unlistedDirectories.count;
  if (n == 0) return std::string();
  const std::string lead = "Not listed: " + std::to_string(n) + (n == 1 ? " directory, " : " directories, first ");
  const std::string path = volumeName + unlistedDirectories.first;
  if (lead.size() + path.size() <= width) return lead + path;
  // A deep path shows where it begins and where it ends, the middle left out.
  const size_t room = width > lead.size() + 3 ? width - lead.size() - 3 : 0;
  const size_t head = std::min(path.size(), room / 2);
  return Cut(lead + path.substr(0, head) + "..." + path.substr(path.size() - (room - head)), width);
}

void DropUnfitListings(CatalogNode* volume) {
  const size_t nameLength = volume->name.length;
  // Listings stand newest first: the walk met the last one first.
  std::vector<CatalogNode*> listings;
  for (CatalogNode* l = volume->child; l; l = l->next) listings.push_back(l);
  for (size_t i = listings.size(); i-- > 0;) {
    CatalogNode* l = listings[i];
    if (nameLength + l->CommentView().size() <= kMaxListingPath) continue;
    unlistedDirectories.met.emplace_back(l->CommentText(), listings.size() - 1 - i);
    FreeSubtree(l);
  }
  RecountUnlisted();
}
