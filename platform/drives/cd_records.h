#pragma once
// The directory records of a CD (ISO 9660), read from the image's bytes: the primary tree that
// DOS shows, with the Rock Ridge name a record may carry, and the Joliet tree beside it with
// its Unicode names. Shared by the CD format (not for the logic).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/image_bytes.h"

constexpr uint32_t kCdSectorBytes = 2048;

// The file flags of a directory record.
constexpr uint8_t kCdHidden = 0x01;
constexpr uint8_t kCdDirectory = 0x02;
constexpr uint8_t kCdAssociated = 0x04;
constexpr uint8_t kCdMoreSections = 0x80;

// A stretch of bytes of the image: a directory, or a file (a file may have several).
struct CdExtent {
  uint32_t sector = 0;  // first logical block
  uint32_t bytes = 0;
  bool operator==(const CdExtent&) const = default;
};

// One entry of a directory: one record, or the records of a file stored in sections.
struct CdRecord {
  std::string name;       // primary tree: the name field's bytes; Joliet tree: UTF-8
  std::string rockName;   // the Rock Ridge name (primary tree), empty when none
  uint8_t flags = 0;
  uint8_t stamp[7] = {};  // years since 1900, month, day, hour, minute, second, zone
  CdExtent data;          // the first section (a directory's whole extent)
  std::vector<CdExtent> more;  // the further sections of a file stored in sections
  uint64_t Size() const;
  bool IsDirectory() const { return (flags & kCdDirectory) != 0; }
};

// How the records of one tree are read.
struct CdTree {
  CdExtent root;
  bool joliet = false;     // names in UCS-2
  bool rockRidge = false;  // records carry Rock Ridge entries after skip bytes of their own
  uint8_t skip = 0;
};

// The records of the directory at extent, in the order they are stored, without "." and ".."
// and without associated files (the second fork of a file, which DOS never shows). False when
// the directory cannot be read whole: it lies past the end of the image, it does not begin with
// the record of itself, or one of its records is damaged (it runs out of its sector or is
// shorter than a record can be).
bool ReadCdDirectory(ImageBytes& bytes, const CdTree& tree, const CdExtent& extent, std::vector<CdRecord>& records);

// The first sector of the root of a primary tree tells whether its records carry Rock Ridge
// entries: its "." record starts its system use with the sharing protocol's mark.
void FindRockRidge(ImageBytes& bytes, CdTree& tree);

// A record's stamp as a packed DOS date and time, the fields as stored (the zone is not
// applied, as DOS never applied it); a date before 1980 is 1980-01-01.
int32_t PackCdStamp(const uint8_t stamp[7]);
