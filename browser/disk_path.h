#pragma once
// Where a catalogue entry is on a disk: the name the file has in a drive, built from the
// entry's listing path (for Kill, <SPACE> and vieW), and the split of a listing path into its
// volume and directory parts.
#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/catalog_node.h"

// The colon that ends the volume part of a listing path, as the catalogue's path lookup takes
// it: the second colon when there are two or more (a path volume, C:\UTIL:\SUB), otherwise the
// first; npos when there is none.
size_t VolumeColonOf(std::string_view path);

// The directory part of the entry's listing path as a drive names it: the text after the
// first ":" of the path with every ":" removed ("\DOCS" for WORK:\DOCS, "" for the root
// listing WORK:, "\UTIL\SUB" for C:\UTIL:\SUB). Never cut.
std::string DiskDirectoryOf(const CatalogNode& entry);

// The file the entry names in a drive: the letter, ":", the directory part, "\" and the name
// (A:\DOCS\README.TXT; A:\README.TXT in a root listing). Never cut: a command cuts it only
// where its own limit says so.
std::string DiskFileName(std::string_view driveLetter, const CatalogNode& entry);

// The same for the file services: each directory on the way, the archive file an entry is a
// member of, and a file on the disk itself carry the real name the catalogue keeps for them
// (WithRealName), so the very file is found when its DOS name now names another. What lies
// inside an archive keeps its catalogued names (the archive's utility is told its members by
// the names the archive stores). The DOS names alone when the catalogue keeps no real names.
std::string LocatedDirectoryOf(const CatalogNode& entry);
std::string LocatedFileName(std::string_view driveLetter, const CatalogNode& entry);
