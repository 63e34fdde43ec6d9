#pragma once
// The DOS directory search: find first / find next over one directory with an attribute mask,
// reporting DOS names (8.3 upper case, or a VFAT-style alias for any other host name),
// attributes, packed times and sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_attributes.h"

struct SearchRec {
  std::string name;  // DOS name, at most 12 characters
  uint8_t attr = 0;
  int32_t time = 0;  // packed DOS date and time
  int64_t size = 0;
  // The name the medium itself stores, when it is not the DOS name as a host would write it
  // (a host name that needs an alias or differs in case, a FAT long name): its bytes as
  // stored, UTF-8 where the medium says so. Empty otherwise.
  std::string realName;
};

// One search. Entries are found as DOS does: normal files always, hidden, system and directory
// entries only when their bit is in the mask; "." and ".." of a subdirectory are reported when
// directories are asked for. The result is in DosError: 0 found, 2/3 path not found, 18 no more;
// a directory that cannot be reached or read (unmapped drive, medium missing) is 3 as well.
// Attributes: 0x10 directory, 0x20 file, 0x01 owner write bit off, 0x02 name beginning with a
// dot, 0x04 anything else (devices, FIFOs, sockets, links to directories, dangling links, and
// directories of another file system than the drive's root, which carry no 0x10 so no walk
// enters them). A link to a file is reported as that file. The volume label is never reported
// (ReadDriveLabel gives it). Entries come in the order the host lists them. On a drive of images
// the entries are the image's, with the names, bits and times its directory entries store: what
// the search finds is the drive's source to say.
class DirSearch {
 public:
  // pattern: a DOS path whose last part is a mask ("A:\DOCS\*.*").
  bool FindFirst(const std::string& pattern, uint8_t attrMask, SearchRec& rec);
  bool FindNext(SearchRec& rec);
  int DosError() const { return dosError_; }

 private:
  std::vector<SearchRec> entries_;
  size_t index_ = 0;
  int dosError_ = 0;
};

// True when name is a valid DOS 8.3 name as written (upper case, allowed characters; CP437
// bytes from 0x80 count as allowed, as DOS takes them).
bool IsDosName(const std::string& name);
// The DOS name reported for a host name: the upper-cased name when valid 8.3 in plain ASCII,
// otherwise an alias that depends on the long name alone (collision number for true collisions):
// two letters of the name, four hex digits of a hash of it, "~N", up to three letters of its
// last extension ("Long File.html" -> "LOhhhh~1.HTM"). In a directory, collisions are settled
// in byte order of the host names, so the outcome never depends on the listing order.
std::string DosNameFor(const std::string& hostName, int collision = 1);
// DOS wildcard match of a name against a mask such as "*.*" or "AB?.TXT", as find first does:
// both are laid out as 8 + 3 characters, "*" fills its field with "?", "?" also matches the
// blank padding (so "AB?" matches "AB"), letters match without regard to case, and "*" alone
// matches only names without an extension.
bool DosWildcardMatch(const std::string& mask, const std::string& name);
