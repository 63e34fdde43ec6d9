#pragma once
// The archive directory readers: each lists the members of one archive file into the catalogue
// (a listing node under the volume, one archive member per member) without extracting anything.
// ScanDirectory calls the reader that matches the archive's kind; the current directory is the
// archive's directory and the archive is opened by the entry's bare name.
#include <string>

#include "catalog/catalog_node.h"

// volume: the volume node being built; path: the directory's path relative to the scanned root
// ("" for the root, "\SUB" below it); entry: the archive's file entry in that directory.
// Problems with the archive never stop the scan: they give a box, a corruption mark on the entry
// or nothing.
void ReadZipDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry);
void ReadArcDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry);  // ARC, PAK
void ReadLzhDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry);
void ReadZooDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry);

// The corruption marks the readers put in the archive entry's comment.
inline const std::string kZipCorruptMark = "*** CORRUPTED ZIP ARCHIVE ***";
inline const std::string kArcCorruptMark = "*** CORRUPTED ARC ARCHIVE ***";
inline const std::string kLzhCorruptMark = "*** THIS LZH FILE MAY BE CORRUPTED ***";
inline const std::string kZooCorruptMark = "*** CORRUPTED ZOO ARCHIVE ***";
