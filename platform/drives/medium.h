#pragma once
// A read-only medium in a drive: the file system inside an image file, read by whatever knows
// its format. Each format is one class behind this interface, in the table of medium_formats.cpp.
// What it reports is what the medium stores, as DOS shows it: the 8.3 names and attribute bits
// of the directory entries, their packed DOS dates and times as stored, the volume label and
// the free space. Shared by the drives of images and the formats (not for the logic).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/volume_reader.h"

// One entry of a directory of the medium, as the DOS directory search reports it.
struct MediumEntry {
  std::string name;      // the 8.3 name as stored, or an alias for a long name
  // The name stored beside it (Joliet, Rock Ridge, a VFAT long name, a name whose case bits
  // make it lower case), in UTF-8, when it is not the 8.3 name as a host would write it.
  std::string longName;
  uint8_t attr = 0;
  int32_t time = 0;      // packed DOS date and time
  int64_t size = 0;
  uint64_t id = 0;       // the format's own number for the entry, to list or open it by
};

class Medium {
 public:
  virtual ~Medium() = default;
  // The number of the root directory.
  virtual uint64_t Root() const = 0;
  // The volume label as DOS shows it (at most 11 characters, trailing blanks gone); false
  // when the medium has none.
  virtual bool Label(std::string& label) = 0;
  // Free bytes (0 for a medium that is full by nature, a CD).
  virtual int64_t FreeBytes() = 0;
  // The entries of a directory in the order the medium lists them: no ".", "..", label,
  // deleted or long-name entries, no name twice. False when the directory cannot be read.
  virtual bool List(uint64_t dir, std::vector<MediumEntry>& entries) = 0;
  // A file opened for reading; code 2 when it is not a file of the medium, 5 when it is no
  // regular file.
  virtual std::unique_ptr<VolumeFile> OpenFile(uint64_t file, int& code) = 0;
};
