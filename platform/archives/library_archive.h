#pragma once
// The archives of today (7-Zip, RAR 4 and 5, CAB, tar plain and compressed with gzip, bzip2, xz
// or zstd, ISO 9660 images, LZH of every header level) read through libarchive, over a file the
// program's file services opened for reading: the members listed in the archive's order, and
// the bytes of one member copied out into a file the caller made. The library never opens,
// writes or names a file itself, and is held to a memory limit (LibraryMemoryWatch) while it
// works on an archive.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/data_file.h"

// One member as the archive lists it.
struct LibraryMember {
  enum class Type : uint8_t {
    kFile,       // a regular file with bytes of its own
    kDirectory,
    kSymlink,
    kHardlink,   // a file whose bytes are another member's
    kOther,      // a device, a FIFO, a socket
  };
  std::string path;  // as stored, "/" between its parts; UTF-8 where the archive says so
  std::string linkTarget;  // of a link
  Type type = Type::kFile;
  int64_t size = 0;  // the bytes of a file (0 where the archive gives none)
  int64_t mtime = 0;  // seconds since 1970 (0 where the archive gives none)
  bool readOnly = false;  // its owner may not write it
  bool encrypted = false;
};

// How a listing ended.
enum class LibraryEnd {
  kNotArchive,  // the file is no archive the library reads: nothing was listed
  kWhole,       // every member was listed
  kDamaged,     // what came before the damage was listed
  kEncrypted,   // members (or the whole directory) are encrypted: what could be read was listed
  kTooLarge,    // the library would need more memory than it may have: what came before was listed
};
// Whether an end leaves the archive marked as damaged in the catalogue.
inline bool MarksArchive(LibraryEnd end) { return end != LibraryEnd::kNotArchive && end != LibraryEnd::kWhole; }

// Lists the archive open in file (read from its start; the file stays open): visit is called for
// each member in the archive's order and returns false to stop early (the listing then counts as
// whole). A read error of the file counts as damage; no code is left pending.
LibraryEnd ListLibraryArchive(DataFile& file, const std::function<bool(const LibraryMember&)>& visit);

// Copies the bytes of the member at index (from 0, in the order ListLibraryArchive gives them)
// of the archive open in file into out, open for writing at its start. 0 when the member is a
// file of its own bytes and all of them were copied; otherwise the DOS code of what stood in
// the way: 2 (file not found) for a member that is no such file (a link, a directory, an index
// past the end) or a file that is no archive, 5 (access denied) for an encrypted member, 100
// (disk read error) for damage and for a member the library could not unpack within its memory,
// the code of a write that failed. No code is left pending.
int CopyLibraryMember(DataFile& file, size_t index, DataFile& out);
