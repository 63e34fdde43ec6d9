/*
 * Walks a directory tree depth first by DOS path and builds the catalogue nodes for it. Walk puts
 * a listing node under the volume, ListMatching fills it from a directory search, and then the
 * sorted entries are gone through: directories are walked in turn, archives handed to their
 * reader. ReferenceScan has to set scanRoot first, as all DOS paths are built on it. Low memory is
 * passed on through catalog.memoryLow, which ends the loops at every level.
 */
#include "reference_walk.h"

#include <algorithm>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/masks.h"
#include "platform/drives/drives.h"
#include "platform/files/data_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "scan/archive_kind.h"
#include "scan/archives/archive_reader.h"
#include "scan/volume_scan.h"
#include "ui/screen_helpers.h"

namespace {

bool HeapShort() { return HeapFree() <= 5000; }

bool ListMatching(CatalogNode* listing, const std::string& pattern) {
  std::vector<CatalogNode*> found;
  DirSearch search;
  SearchRec rec;
  search.FindFirst(pattern, attrs::kDirectory | attrs::kArchive, rec);
  // Code 18 is DOS's "no more files", so a directory without matches still counts as readable;
  // other codes mean it could not be listed.
  const bool readable = search.DosError() == 0 || search.DosError() == 18;
  while (search.DosError() == 0) {
    if (HeapShort()) break;
    const bool isDirectory = (rec.attr & attrs::kDirectory) != 0;
    // The masks choose among files only, so a directory is kept even if its name does not pass.
    // Names starting with a dot are left out, "." and ".." among them.
    if ((isDirectory || PassesMasks(rec.name)) && !rec.name.empty() && rec.name[0] != '.') {
      CatalogNode* node = AllocateNode();
      node->name.Set(rec.name);
      node->attr = rec.attr;
      node->bytes = isDirectory ? -1.0 : static_cast<double>(rec.size);
      node->stamp = rec.time;
      node->diskNumber = listing->diskNumber;
      node->CopyCategory(*listing);
      found.push_back(node);
    }
    search.FindNext(rec);
  }
  if (PendingIoResult() != 0) IoResult();
  InsertSortedAll(found, listing);
  if (HeapShort()) catalog.memoryLow = true;
  return readable;
}

std::string scanRoot;

std::string DosDirectoryOf(const std::string& path) {
  std::string dir = scanRoot;
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  dir += path;
  // From root "C:\" and an empty path only "C:" is left, which in DOS means the current directory
  // of the drive, so the backslash is put back. With "\DOCS" the result is "C:\DOCS".
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  return dir;
}

std::string PatternOf(const std::string& path) {
  std::string dir = DosDirectoryOf(path);
  if (dir.back() != '\\') dir += '\\';
  return dir + "*.*";
}

void Walk(CatalogNode* volume, const std::string& path, size_t maxPath) {
  CatalogNode* listing = AllocateNode();
  listing->SetListingPath(path);
  listing->diskNumber = volume->diskNumber;
  listing->CopyCategory(*volume);
  InsertSorted(listing, volume);
  // An unreadable subdirectory loses its listing again, while the start directory keeps its own
  // even then.
  if (!ListMatching(listing, PatternOf(path)) && !path.empty()) {
    FreeSubtree(listing);
    return;
  }
  bool inDirectory = path.empty();
  for (CatalogNode* entry = listing->child; entry != nullptr; entry = entry->next) {
    if (catalog.memoryLow) break;
    const std::string name = entry->Name();
    if (entry->attr & attrs::kDirectory) {
      const std::string subPath = path + "\\" + name;
      // The directory's own entry stays in the listing; only its contents are not walked.
      if (subPath.size() > maxPath) continue;
      if (beforeEnterDirectory) beforeEnterDirectory(name);
      Walk(volume, subPath, maxPath);
      continue;
    }
    const ArchiveDirectoryReader read = ReaderOf(ArchiveKind(name));
    if (!read) continue;
    if (!inDirectory) {
      ChangeDirectory(DosDirectoryOf(path));
      if (IoResult() != 0) break;
      inDirectory = true;
    }
    DataFile archive;
    // The bare name is enough because the archive's directory is the current one.
    archive.Assign(name);
    archive.ResetReadOnly();
    read(volume, path, entry, archive);
  }
  if (inDirectory && !path.empty()) {
    ChangeDirectory(scanRoot);
    IoResult();
  }
}

}  // namespace

void ReferenceScan(CatalogNode* volume, size_t maxPath) {
  scanRoot = CurrentDirectory();
  Walk(volume, "", maxPath);
}
