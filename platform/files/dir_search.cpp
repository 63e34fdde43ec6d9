// The DOS directory search: find first asks the drive's source, find next walks what it found.
#include "platform/files/dir_search.h"

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/text/dos_path.h"

bool DirSearch::FindFirst(const std::string& pattern, uint8_t attrMask, SearchRec& rec) {
  entries_.clear();
  index_ = 0;
  dosError_ = 0;
  const DosPathParts parts = SplitDosPath(pattern);
  const std::string dirPart(parts.Folder()), mask(parts.FileName());
  const DrivePath dir = DrivePathOf(dirPart);
  if (!dir.source || !dir.source->Search(dir.parts, mask, attrMask, entries_)) {
    dosError_ = kPathNotFound;
    return false;
  }
  // A search that matched nothing ends in FindNext as well, which turns the empty list into
  // kNoMoreFiles.
  return FindNext(rec);
}

bool DirSearch::FindNext(SearchRec& rec) {
  if (index_ >= entries_.size()) {
    // After a failed FindFirst the kPathNotFound stays, however often FindNext is called.
    if (dosError_ == 0) dosError_ = kNoMoreFiles;
    return false;
  }
  // Copied from the list FindFirst filled; the medium is not read again.
  rec = entries_[index_++];
  dosError_ = 0;
  return true;
}
