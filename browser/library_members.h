#pragma once
// The members of the archives of today (the kinds the archive library reads) as <SPACE> and
// vieW reach them on a disk: where a catalogued entry lies inside such an archive, one member
// copied out of it, and the archive's listing as a text file. No program is run for them.
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_node.h"
#include "platform/archives/library_archive.h"

// A member of an archive of today on a drive: the archive's file as a DOS path (A:\DIR\X.7Z)
// and the 8.3 names that lead to the member inside it, its own last (DOCS, README.TXT).
struct LibraryMemberPlace {
  std::string archive;
  std::vector<std::string> inside;
};

// Whether entry lies inside an archive of today that the catalogue holds the listings of (as a
// member or a folder of it, at any depth), and where it is on the drive driveLetter.
bool FindLibraryMember(const CatalogNode& entry, std::string_view driveLetter, LibraryMemberPlace& place);

// Copies the member into a file named name (a plain name) in the current directory, replacing
// it whole. 0, or the DOS code of what stood in the way: the archive's own when it cannot be
// opened, 2 (file not found) when it holds no file of its own bytes at that place (a link, a
// folder, a member gone), the library's when the member cannot be unpacked, the writer's.
int ExtractLibraryMember(const LibraryMemberPlace& place, const std::string& name);

// Whether vieW lists the archive named (a DOS path) through the library: the extension of its
// file-name part is one of the kinds the library reads.
bool ListedByLibrary(std::string_view name);

// Writes the listing of the archive (a DOS path) into a file named name in the current
// directory, replacing it whole: each member's date, time, size and stored name, and what
// kept the listing from being whole. 0; 2 (file not found) when the archive cannot be opened
// or is none the library reads; the writer's code.
int WriteLibraryListing(const std::string& archive, const std::string& name);

// The listing's text (what WriteLibraryListing writes).
std::string LibraryListingText(const std::string& archive, const std::vector<LibraryMember>& members, LibraryEnd end);
