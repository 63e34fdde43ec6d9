#pragma once
// Test support for the archive readers: archives built byte by byte (formats Debian has no tool
// for, and damaged forms of any), real tools run where Debian has them, and one call that
// catalogues an archive file and reports what the reader built.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_node.h"
#include "support/harness.h"

#include "platform/files/data_file.h"

using ArchiveReader = void (*)(CatalogNode*, const std::string&, CatalogNode*, DataFile&);

struct Member {
  std::string name;
  double bytes = 0;
  int32_t stamp = 0;
  uint8_t attr = 0;
  bool operator==(const Member&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Member& m);

struct Outcome {
  bool listed = false;           // a listing node was made
  std::string listingPath;       // its comment
  std::vector<Member> members;   // in catalogue order
  std::vector<std::string> storedNames;  // each member's real name, in the same order ("": none)
  std::string mark;              // the archive entry's comment ("" when none)
  int32_t diskNumber = 0;        // of the listing node
  std::string category;          // of the listing node
};

// Catalogues the file hostName (in directory dir, mapped as drive D: and made current) with
// reader, as the scan does for an archive found in the directory with relative path `path`.
Outcome CatalogueArchive(const std::filesystem::path& dir, const std::string& hostName,
                         ArchiveReader reader, const std::string& path = "");

// An archive of today catalogued as a tree: every listing the reader made, and each entry below
// the archive's own listing, depth first in catalogue order.
struct TreeEntry {
  std::string realPath;  // from the archive's top, "/" between the real names (8.3 names where none)
  std::string dosPath;   // the same by 8.3 names, "\" between them
  bool folder = false;
  double bytes = 0;
  int32_t stamp = 0;
  uint8_t attr = 0;
  std::string realName;  // the entry's own real name ("" when its 8.3 name is its name)
};
struct TreeOutcome {
  std::vector<std::string> listings;  // every listing's path, in catalogue order
  std::vector<TreeEntry> entries;
  std::string mark;
};
TreeOutcome CatalogueArchiveTree(const std::filesystem::path& dir, const std::string& hostName,
                                 ArchiveReader reader, const std::string& path = "");

// One member of an archive as `bsdtar -tvf` lists it: its path ("./" and a folder's final "/"
// dropped), its size and its time as the listing shows it ("Jul 14 09:26", or "Jul 14  2003" for
// a time more than half a year away).
struct ListedMember {
  std::string path;
  bool folder = false;
  bool link = false;
  int64_t size = 0;
  std::string when;
};
// The listing of file by bsdtar (in a UTF-8 locale, so names stand as they are): true when
// bsdtar lists it whole; opened, when given, is set to whether bsdtar could open it as an
// archive at all (and listed what came before a failure).
bool BsdtarListing(const std::filesystem::path& file, std::vector<ListedMember>& members, bool* opened = nullptr);
// A packed stamp as bsdtar shows the time it stands for.
std::string ListedWhen(int32_t stamp);
// The entries of an outcome by real path.
std::map<std::string, TreeEntry> ByRealPath(const TreeOutcome& out);
// The members catalogued are the members bsdtar lists: each with its size and time, a folder as
// a folder; a folder the archive names only on the way to its members may come in addition.
void ExpectAsBsdtarLists(const std::filesystem::path& file, const TreeOutcome& out, bool mayBeEmpty = false);
// Whether the file begins with an LZH header of level 2 or 3 (its method at offset 2, its level
// at 20): the one kind of archive of the old readers that the library lists.
bool BeginsAtNewerLzhLevel(const std::filesystem::path& file);

// Packed DOS stamp of a date and time.
constexpr int32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day) << 16 |
      static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2)));
}
inline uint16_t DateWord(int32_t stamp) { return static_cast<uint16_t>(static_cast<uint32_t>(stamp) >> 16); }
inline uint16_t TimeWord(int32_t stamp) { return static_cast<uint16_t>(stamp & 0xFFFF); }

// Little-endian byte appenders.
void Put8(std::string& out, uint32_t v);
void Put16(std::string& out, uint32_t v);
void Put32(std::string& out, uint32_t v);

// One member as the byte builders take it: the stored name, the data (stored as it is),
// the stamp, and for LZH the attribute byte.
struct Entry {
  std::string name;
  std::string data;
  int32_t stamp = Stamp(1994, 3, 15, 12, 34, 56);
  uint8_t attr = 0x20;
  bool deleted = false;  // ZOO
};

// How a ZIP is written: the plain form, or sizes left out of the local headers (streamed).
enum class Descriptor {
  None,      // sizes in the local header, no data descriptor
  Signed,    // sizes zero in the local header; PK 7 8, CRC, sizes of 4 bytes after the data
  Unsigned,  // the same without the descriptor's signature
  Zip64,     // local sizes 0xFFFFFFFF with a ZIP64 extra field; signed descriptor, 8-byte sizes
};
struct ZipForm {
  Descriptor descriptor = Descriptor::None;
  bool centralZip64 = false;  // central sizes and offsets 0xFFFFFFFF, the values in the extra field
  bool utf8Names = false;     // flag bit 11: the names are UTF-8
  bool endZip64 = false;      // end record saturated, the ZIP64 end record and its locator before it
};
// A ZIP of stored members with its central directory and end record.
std::string ZipBytes(const std::vector<Entry>& entries, const ZipForm& form = {});
// The end record alone: an empty ZIP.
std::string EmptyZipBytes();
// ARC (or PAK, with type) headers, member data and the end header 1A 00.
std::string ArcBytes(const std::vector<Entry>& entries, uint8_t type = 2);
// LZH with level-0 headers and the end byte 0 (endByte false: no end byte).
std::string LzhBytes(const std::vector<Entry>& entries, bool endByte = true);
// The level-0 header of one member, without its data.
std::string LzhHeader(const Entry& e);
// LZH with level-2 headers, as the LHA tools of today write them, and the end byte 0: stored
// members ("-lh0-", "-lhd-" for a folder), each name a path with "/" between its folders, the
// time the seconds since 1970, each header with its CRC.
struct Level2Entry {
  std::string path;
  std::string data;
  int64_t mtime = 0;
  bool folder = false;
};
std::string LzhLevel2Bytes(const std::vector<Level2Entry>& entries);

// ZOO: archive header, one directory entry per member (followed by its data) and the
// terminating entry. Returns the offsets of the entries in entryAt when given.
std::string ZooBytes(const std::vector<Entry>& entries, std::vector<size_t>* entryAt = nullptr);

// Writes bytes as dir/name.
void WriteBytes(const std::filesystem::path& dir, const std::string& name, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& file);
// Whether any row of the screen holds text (a box the reader showed).
bool ScreenHas(const std::string& text);
// True when the program is on PATH.
bool HaveTool(const std::string& program);
// Runs a shell command line in dir; its exit status.
int RunIn(const std::filesystem::path& dir, const std::string& command);
// Runs a command line, its standard output.
std::string Capture(const std::string& command);
