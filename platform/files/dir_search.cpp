// The DOS directory search over host directories and image directories.
#include "platform/files/dir_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/image_drives.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_paths.h"
#include "platform/files/host_entries.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/text/dos_path.h"

namespace {

constexpr uint8_t kSpecialBits = attrs::kHidden | attrs::kSystem | attrs::kDirectory;

// DOS returns hidden, system and directory entries only when the search asks for them.
bool Wanted(uint8_t attr, uint8_t mask) { return (attr & kSpecialBits & ~mask) == 0; }

uint8_t ReadOnlyBit(const struct stat& st) { return (st.st_mode & S_IWUSR) ? 0 : attrs::kReadOnly; }

}  // namespace

bool DirSearch::FindFirst(const std::string& pattern, uint8_t attrMask, SearchRec& rec) {
  entries_.clear();
  index_ = 0;
  dosError_ = 0;
  const DosPathParts parts = SplitDosPath(pattern);
  const std::string dirPart(parts.Folder()), mask(parts.FileName());
  if (ImagePath image; ResolveImagePath(dirPart, image)) return FindFirstInImage(image, mask, attrMask, rec);
  ResolvedPath dir = ResolveDosPath(dirPart);
  int dirFd = -1;
  if (dir.code == 0 && dir.exists) dirFd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat rootSt {}, dirSt {};
  if (dirFd < 0 || stat(dir.root.c_str(), &rootSt) != 0 || fstat(dirFd, &dirSt) != 0) {
    if (dirFd >= 0) close(dirFd);
    dosError_ = kPathNotFound;
    return false;
  }
  std::shared_ptr<const DirectoryNames> table = ReadDirectoryNames(dirFd);
  if (!table) {
    close(dirFd);
    dosError_ = kPathNotFound;
    return false;
  }
  RememberDirectoryNames(table);

  const bool isRoot = dirSt.st_dev == rootSt.st_dev && dirSt.st_ino == rootSt.st_ino;
  if (!isRoot && (attrMask & attrs::kDirectory) && !mask.empty()) {
    const char* dots[] = {".", ".."};
    for (const char* dot : dots) {
      if (!DosWildcardMatch(mask, dot)) continue;
      struct stat st {};
      if (fstatat(dirFd, dot, &st, 0) != 0) continue;
      SearchRec r;
      r.name = dot;
      r.attr = static_cast<uint8_t>(attrs::kDirectory | ReadOnlyBit(st));
      r.time = PackHostTime(st.st_mtim.tv_sec);
      entries_.push_back(r);
    }
  }
  if (!mask.empty() && attrMask != attrs::kVolumeId) {
    for (const auto& e : table->entries) {
      if (!DosWildcardMatch(mask, e.dos)) continue;
      // Hidden entries are known by name: skip them before looking at the inode.
      if (e.host[0] == '.' && !(attrMask & attrs::kHidden)) continue;
      HostEntryInfo info;
      if (!DescribeHostEntry(dirFd, e.host.c_str(), rootSt.st_dev, info) || !Wanted(info.attr, attrMask)) continue;
      SearchRec r;
      r.attr = info.attr;
      r.time = info.time;
      r.size = info.size;
      r.name = e.dos;
      entries_.push_back(std::move(r));
    }
  }
  close(dirFd);
  return FindNext(rec);
}

bool DirSearch::FindFirstInImage(const ImagePath& dir, const std::string& mask, uint8_t attrMask, SearchRec& rec) {
  std::vector<ImageEntry> found;
  if (dir.code != 0 || !dir.exists || !(dir.entry.attr & attrs::kDirectory) || !dir.image->List(dir.entry.inum, found)) {
    dosError_ = kPathNotFound;
    return false;
  }
  // A subdirectory's dot entries carry the directory's own entry.
  if (!dir.parts.empty() && (attrMask & attrs::kDirectory) && !mask.empty()) {
    for (const char* dot : {".", ".."}) {
      if (!DosWildcardMatch(mask, dot)) continue;
      SearchRec r;
      r.name = dot;
      r.attr = dir.entry.attr;
      r.time = dir.entry.time;
      entries_.push_back(r);
    }
  }
  if (!mask.empty() && attrMask != attrs::kVolumeId) {
    for (ImageEntry& e : found) {
      if (!DosWildcardMatch(mask, e.name) || !Wanted(e.attr, attrMask)) continue;
      SearchRec r;
      r.name = std::move(e.name);
      r.attr = e.attr;
      r.time = e.time;
      r.size = e.size;
      entries_.push_back(std::move(r));
    }
  }
  return FindNext(rec);
}

bool DirSearch::FindNext(SearchRec& rec) {
  if (index_ >= entries_.size()) {
    if (dosError_ == 0) dosError_ = kNoMoreFiles;
    return false;
  }
  rec = entries_[index_++];
  dosError_ = 0;
  return true;
}
