#pragma once
// The archive directory readers: each lists the members of one archive file into the catalogue
// (a listing node under the volume, one archive member per member) without extracting anything.
// The scan calls the reader that matches the archive's kind with the archive file opened
// read-only (relative to its directory); a file that could not be opened is not open, with its
// code pending.
#include <string>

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
void ReadLzhDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);
void ReadZooDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry, DataFile& archive);

// The corruption marks the readers put in the archive entry's comment.
inline const std::string kZipCorruptMark = "*** CORRUPTED ZIP ARCHIVE ***";
inline const std::string kArcCorruptMark = "*** CORRUPTED ARC ARCHIVE ***";
inline const std::string kLzhCorruptMark = "*** THIS LZH FILE MAY BE CORRUPTED ***";
inline const std::string kZooCorruptMark = "*** CORRUPTED ZOO ARCHIVE ***";
