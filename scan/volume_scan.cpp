#include "scan/volume_scan.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/masks.h"
#include "platform/clock.h"
#include "platform/dir_search.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "scan/archive_kind.h"
#include "scan/archives/archive_reader.h"
#include "ui/failure_boxes.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

bool pathVolume = false;
std::function<void(const std::string&)> beforeEnterDirectory;

namespace {

constexpr int64_t kScanHeapReserve = 5000;
constexpr size_t kMaxName = 12;
constexpr size_t kMaxPath = 80;

// The path typed for a path volume; FillVolumeNode names the volume after it.
std::string typedVolumePath;

// The scan reads no keys, so nothing would reach the terminal until it ends; show progress a
// few times a second instead of after every directory, which would cost more than the scan.
void FlushProgress(bool force = false) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  if (force || now - last > std::chrono::milliseconds(100)) {
    last = now;
    FlushScreen();
  }
}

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
    if (static_cast<uint8_t>(c) < 0x20) c = '_';
  }
  return label;
}

bool HeapShort() { return HeapFree() <= kScanHeapReserve; }

}  // namespace

double DriveFreeSpace() {
  const int64_t bytes = DriveFreeBytes(CurrentDriveLetter());
  return bytes < 0 ? 0.0 : static_cast<double>(bytes);
}

void FillVolumeNode(CatalogNode* volume) {
  const int32_t now = PackDateTime(Now());
  if (pathVolume) {
    volume->name.Set(Cut(typedVolumePath + ":", kMaxName));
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
  if (pathVolume) {
    typedVolumePath = source;
    // An empty path names no directory; it must not read whatever directory is current.
    if (source.empty()) SetIoResult(3);
    ChangeDirectory(source);
  } else {
    ChangeDirectory(source.substr(0, 1) + ":\\");
  }
  if (IoErrorBox()) return false;
  FillVolumeNode(volume);
  std::string name = volume->Name();
  // A path volume of 12 characters has lost its colon already: nothing more is cut from it.
  if (!name.empty() && name.back() == ':') name.pop_back();
  TheScreen().WriteString(24, 16, name.empty() ? "<no volume label>" : name, WindowAttr());
  ScanDirectory(volume, "");
  FlushProgress(true);
  if (catalog.memoryLow) {
    MemoryLowBox();
    return false;
  }
  return true;
}

void LinkSorted(CatalogNode* parent, std::vector<CatalogNode*>& found) {
  if (parent->child != nullptr) {
    for (CatalogNode* node : found) InsertSorted(node, parent);
    return;
  }
  // Reversing the found order and sorting stably puts equal names newest first.
  std::reverse(found.begin(), found.end());
  std::stable_sort(found.begin(), found.end(), [](const CatalogNode* a, const CatalogNode* b) {
    return a->name.View() < b->name.View();
  });
  CatalogNode* previous = nullptr;
  for (CatalogNode* node : found) {
    node->parent = parent;
    node->next = nullptr;
    if (previous) previous->next = node; else parent->child = node;
    previous = node;
  }
}

namespace {

// Lists the directory the pattern names; false when it cannot be read at all (gone, refused).
bool ListMatching(CatalogNode* listing, const std::string& pattern) {
  std::vector<CatalogNode*> found;
  DirSearch search;
  SearchRec rec;
  // Directories and ordinary files only: hidden and system entries and the label never enter.
  search.FindFirst(pattern, attrs::kDirectory | attrs::kArchive, rec);
  const bool readable = search.DosError() == 0 || search.DosError() == 18;
  while (search.DosError() == 0) {
    if (HeapShort()) break;
    const bool isDirectory = (rec.attr & attrs::kDirectory) != 0;
    if ((isDirectory || PassesMasks(rec.name)) && !rec.name.empty() && rec.name[0] != '.') {
      CatalogNode* node = AllocateNode();
      node->name.Set(rec.name);
      node->attr = rec.attr;
      node->bytes = isDirectory ? -1.0 : static_cast<double>(rec.size);
      node->stamp = rec.time;
      node->diskNumber = listing->diskNumber;
      std::memcpy(node->category, listing->category, sizeof node->category);
      found.push_back(node);
    }
    search.FindNext(rec);
  }
  // Other search errors (access denied, a directory gone meanwhile) end this listing only.
  if (PendingIoResult() != 0) IoResult();

  LinkSorted(listing, found);
  MemoryFreeDisplay();
  if (HeapShort()) catalog.memoryLow = true;
  return readable;
}

// The DOS directory the walk started in ("A:\" or a typed path such as "A:\GAMES").
std::string scanRoot;

std::string DosDirectoryOf(const std::string& path) {
  std::string dir = scanRoot;
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  dir += path;
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  return dir;
}

std::string PatternOf(const std::string& path) {
  std::string dir = DosDirectoryOf(path);
  if (dir.back() != '\\') dir += '\\';
  return dir + "*.*";
}

}  // namespace

void ListDirectory(CatalogNode* listing) { ListMatching(listing, "*.*"); }

void ScanDirectory(CatalogNode* volume, const std::string& path) {
  if (path.empty()) scanRoot = CurrentDirectory();
  CatalogNode* listing = AllocateNode();
  listing->SetComment(Cut(path, kMaxPath));
  listing->diskNumber = volume->diskNumber;
  std::memcpy(listing->category, volume->category, sizeof listing->category);
  InsertSorted(listing, volume);

  TheScreen().WriteString(24, 15, PadRight(path, 43), WindowAttr());
  FlushProgress();
  // Each directory is listed by its full path from the walk's root, so the walk never changes
  // directory to descend: a subdirectory that cannot be entered is skipped, and the parent is
  // never listed twice nor the root left. Only archive readers need to stand in the directory.
  if (!ListMatching(listing, PatternOf(path)) && !path.empty()) {
    FreeSubtree(listing);
    return;
  }

  bool inDirectory = path.empty();
  for (CatalogNode* entry = listing->child; entry != nullptr; entry = entry->next) {
    if (catalog.memoryLow) break;  // the volume is discarded: nothing more to add
    const std::string name = entry->Name();
    if (entry->attr & attrs::kDirectory) {
      const std::string subPath = path + "\\" + name;
      // Deeper paths could not be told apart in the catalogue: the entry stays, unlisted.
      if (subPath.size() > kMaxScanPath) continue;
      if (beforeEnterDirectory) beforeEnterDirectory(name);
      ScanDirectory(volume, subPath);
      continue;
    }
    const int kind = ArchiveKind(name);
    if (kind == kArchiveNone || kind == kArchiveArj) continue;
    if (!inDirectory) {
      ChangeDirectory(DosDirectoryOf(path));
      if (IoResult() != 0) break;  // the directory is gone: its archives with it
      inDirectory = true;
    }
    switch (kind) {
      case kArchiveArc: ReadArcDirectory(volume, path, entry); break;
      case kArchiveZip: ReadZipDirectory(volume, path, entry); break;
      case kArchiveLzh: ReadLzhDirectory(volume, path, entry); break;
      case kArchiveZoo: ReadZooDirectory(volume, path, entry); break;
      default: break;
    }
  }
  if (inDirectory && !path.empty()) {
    ChangeDirectory(scanRoot);
    IoResult();
  }
}
