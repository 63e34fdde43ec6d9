#pragma once
// The archive directory readers: each lists the members of one archive file into the catalogue
// (a listing node under the volume, one archive member per member; an archive of today a tree
// of listings, one a folder) without extracting anything.
// The scan calls the reader of the archive's kind (ReaderOf) with the archive file opened
// read-only (relative to its directory); a file that could not be opened is not open, with its
// code pending.
#include <cstdint>
#include <functional>
#include <string>

#include "catalog/archive_kinds.h"
#include "catalog/catalog_node.h"
#include "platform/files/data_file.h"

// volume: the volume node being built; path: the directory's path relative to the scanned root
// ("" for the root, "\SUB" below it); entry: the archive's file entry in that directory;
// archive: that file, opened for reading (closed by the reader).
// Problems with the archive never stop the scan: they give a box, a corruption mark on the entry
// or nothing.
void ReadZipDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadArcDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                      DataFile& archive);  // ARC, PAK
// LZH; an archive that begins at header level 2 or 3 goes to the library (ReadLibraryArchive).
void ReadLzhDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadZooDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
// The archives of today, read through the archive library and catalogued as a tree: the
// archive's listing holds its top-level members, each folder inside it is a directory entry with
// a listing of its own (\DIR\X.7Z\DOCS), every name an 8.3 name with its real name beside it.
void Read7zDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadRarDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadCabDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadTarDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadIsoDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
// The same for an archive the library reads, marked with mark when it is damaged or encrypted
// (an LZH archive of header level 2 or 3 comes here from the LZH reader).
void ReadLibraryArchive(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive,
                        const std::string& mark);

using ArchiveDirectoryReader = void (*)(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                                       DataFile& archive);
// The reader of each archive kind that is read, beside its kind of the table of archive kinds.
struct ArchiveReaderRow {
  ArchiveKindValue kind;
  ArchiveDirectoryReader read;
};
inline constexpr ArchiveReaderRow kArchiveReaders[] = {
    {kArchiveArc, ReadArcDirectory},
    {kArchiveZip, ReadZipDirectory},
    {kArchiveLzh, ReadLzhDirectory},
    {kArchiveZoo, ReadZooDirectory},
    {kArchive7z, Read7zDirectory},
    {kArchiveRar, ReadRarDirectory},
    {kArchiveCab, ReadCabDirectory},
    {kArchiveTar, ReadTarDirectory},
    {kArchiveIso, ReadIsoDirectory},
};
// The reader of kind; nullptr for none and for a kind that is recognised but not read (ARJ).
inline ArchiveDirectoryReader ReaderOf(int kind) {
  for (const ArchiveReaderRow& row : kArchiveReaders)
    if (row.kind == kind) return row.read;
  return nullptr;
}

// A member as its archive stores it, beside the name the catalogue gives it.
struct StoredMember {
  std::string catalogued;  // as the reader catalogues it (cut to 12, made safe)
  std::string stored;      // whole, as stored
  double bytes = 0;
  int32_t stamp = 0;
};
using StoredMemberVisit = std::function<void(const StoredMember& member)>;

// The readers walking an archive again without cataloguing anything (what the browser's tools
// need to name a member as it is stored): visit is given each member. False when the file
// cannot be read or is no archive of the kind. The archive is closed by the lister.
bool ListZipMembers(DataFile& archive, const StoredMemberVisit& visit);
bool ListArcMembers(DataFile& archive, const StoredMemberVisit& visit);  // ARC, PAK
bool ListLzhMembers(DataFile& archive, const StoredMemberVisit& visit);
bool ListZooMembers(DataFile& archive, const StoredMemberVisit& visit);

using ArchiveMemberLister = bool (*)(DataFile& archive, const StoredMemberVisit& visit);
struct ArchiveListerRow {
  ArchiveKindValue kind;
  ArchiveMemberLister list;
};
inline constexpr ArchiveListerRow kArchiveListers[] = {
    {kArchiveArc, ListArcMembers},
    {kArchiveZip, ListZipMembers},
    {kArchiveLzh, ListLzhMembers},
    {kArchiveZoo, ListZooMembers},
};
// The lister of kind; nullptr for a kind no reader of the program reads.
inline ArchiveMemberLister ListerOf(int kind) {
  for (const ArchiveListerRow& row : kArchiveListers)
    if (row.kind == kind) return row.list;
  return nullptr;
}

// The corruption marks the readers put in the archive entry's comment.
inline const std::string kZipCorruptMark = "*** CORRUPTED ZIP ARCHIVE ***";
inline const std::string kArcCorruptMark = "*** CORRUPTED ARC ARCHIVE ***";
inline const std::string kLzhCorruptMark = "*** THIS LZH FILE MAY BE CORRUPTED ***";
inline const std::string kZooCorruptMark = "*** CORRUPTED ZOO ARCHIVE ***";
inline const std::string k7zCorruptMark = "*** CORRUPTED 7Z ARCHIVE ***";
inline const std::string kRarCorruptMark = "*** CORRUPTED RAR ARCHIVE ***";
inline const std::string kCabCorruptMark = "*** CORRUPTED CAB ARCHIVE ***";
inline const std::string kTarCorruptMark = "*** CORRUPTED TAR ARCHIVE ***";
inline const std::string kIsoCorruptMark = "*** CORRUPTED ISO ARCHIVE ***";
