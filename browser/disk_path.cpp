#include "browser/disk_path.h"

#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/files/real_name_parts.h"

namespace {

// The entry named name in the listing of the volume whose path is listingPath; null when none.
const CatalogNode* EntryIn(const CatalogNode* volume, std::string_view listingPath, std::string_view name) {
  for (const CatalogNode* l = volume ? volume->child : nullptr; l; l = l->next) {
    if (!l->HasComment() || l->CommentView() != listingPath) continue;
    for (const CatalogNode* e = l->child; e; e = e->next)
      if (e->name.View() == name) return e;
    return nullptr;
  }
  return nullptr;
}

// The directory part as DiskDirectoryOf gives it, each part on the disk with its real name;
// onDisk: every part is a directory of the disk (the entry is no member of an archive).
std::string Located(const CatalogNode& entry, bool& onDisk) {
  onDisk = true;
  const std::string_view path = ListingPathOf(entry);
  const size_t colon = VolumeColonOf(path);
  if (colon == std::string_view::npos) return DiskDirectoryOf(entry);
  std::string located;
  // A path volume's own path (C:\UTIL: of C:\UTIL:\SUB) was typed: it names no entry.
  for (const char ch : path.substr(path.find(':') + 1, colon - path.find(':')))
    if (ch != ':') located += ch;
  const CatalogNode* volume = entry.parent ? entry.parent->parent : nullptr;
  size_t start = colon + 1;
  while (start < path.size()) {
    size_t end = path.find('\\', start + 1);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start + 1, end - start - 1);
    const CatalogNode* part = onDisk ? EntryIn(volume, path.substr(0, start), name) : nullptr;
    // Every ":" out, as DiskDirectoryOf leaves them out (no DOS name of a disk holds one).
    std::string dosName;
    for (const char ch : name)
      if (ch != ':') dosName += ch;
    located += '\\';
    located += part ? WithRealName(dosName, real_names::Of(part)) : dosName;
    // Past an archive file the parts are its members: no file of the disk.
    if (!part || !(part->attr & attrs::kDirectory)) onDisk = false;
    start = end;
  }
  return located;
}

}  // namespace

size_t VolumeColonOf(std::string_view path) {
  const size_t first = path.find(':');
  if (first == std::string_view::npos) return first;
  const size_t second = path.find(':', first + 1);
  return second != std::string_view::npos ? second : first;
}

std::string DiskDirectoryOf(const CatalogNode& entry) {
  const std::string_view path = ListingPathOf(entry);
  const size_t colon = path.find(':');
  std::string directory;
  if (colon == std::string_view::npos) return directory;
  for (const char ch : path.substr(colon + 1))
    if (ch != ':') directory += ch;
  return directory;
}

std::string DiskFileName(std::string_view driveLetter, const CatalogNode& entry) {
  return std::string(driveLetter) + ":" + DiskDirectoryOf(entry) + "\\" + entry.Name();
}

std::string LocatedDirectoryOf(const CatalogNode& entry) {
  if (real_names::Count() == 0) return DiskDirectoryOf(entry);
  bool onDisk = true;
  return Located(entry, onDisk);
}

std::string LocatedFileName(std::string_view driveLetter, const CatalogNode& entry) {
  if (real_names::Count() == 0) return DiskFileName(driveLetter, entry);
  bool onDisk = true;
  const std::string directory = Located(entry, onDisk);
  const std::string name = onDisk ? WithRealName(entry.name.View(), real_names::Of(&entry)) : entry.Name();
  return std::string(driveLetter) + ":" + directory + "\\" + name;
}
