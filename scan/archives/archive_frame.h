#pragma once
// The frame the four archive readers share: opening the archive read-only, reading fixed-size
// headers, the listing node, the heap checks, the mask test, the members and the corruption mark.
// A reader supplies only what differs between formats, as an ArchiveFormat.
#include <cstdint>
#include <string>

#include "catalog/catalog_node.h"
#include "platform/files/data_file.h"
#include "scan/archives/archive_reader.h"

// Largest header any reader asks for: ZIP's 30 bytes and a name of up to 255.
constexpr size_t kMaxHeaderBytes = 30 + 255;

// What a reader knows while it walks an archive. Every header read starts from a zeroed buffer,
// so bytes past a short read are zeros, never bytes of the previous header. The file is read
// through a window of a few kilobytes: archives of small members keep all their headers in one
// or two reads instead of a seek and two reads per member.
struct ArchiveWalk {
  explicit ArchiveWalk(DataFile& archive) : file(archive) {}
  DataFile& file;
  int64_t size = 0;
  int64_t position = 0;
  uint8_t header[kMaxHeaderBytes] = {};
  size_t bytesRead = 0;  // of the last header read
  bool ioError = false;  // the last read failed (a short read at the end is no failure)
  bool pastEnd = false;

  // Reads count bytes at position into the header when position is at most the file size;
  // otherwise sets pastEnd and leaves the header zeroed.
  void ReadHeaderAt(int64_t at, size_t count);
  // Appends count more bytes after the bytes of the header already read (ZIP's name).
  void ReadMore(size_t offset, size_t count);
  // True when the bytes read hold the first `needed` bytes of the header in full.
  bool Holds(size_t needed) const { return bytesRead >= needed; }

  // Copies up to count bytes at `at` from the window (refilled as needed); the number got.
  size_t Fetch(int64_t at, uint8_t* dest, size_t count);
  static constexpr size_t kWindowBytes = 8192;
  uint8_t window[kWindowBytes] = {};
  int64_t windowAt = 0;
  size_t windowLength = 0;

  uint8_t Byte(size_t at) const { return header[at]; }
  uint16_t Word(size_t at) const { return static_cast<uint16_t>(header[at] | header[at + 1] << 8); }
  uint32_t Long(size_t at) const { return Word(at) | static_cast<uint32_t>(Word(at + 2)) << 16; }
  // Bytes from offset up to the first zero byte (or limit bytes), at most 12 kept.
  std::string ZeroEnded(size_t offset, size_t limit) const;
};

class ArchiveFormat {
 public:
  virtual ~ArchiveFormat() = default;
  // Reads the first header and says whether it carries this format's signature.
  virtual bool ReadFirst(ArchiveWalk& walk) = 0;
  // Whether the current header is a member to catalogue (and the walk goes on).
  virtual bool Continues(const ArchiveWalk& walk) const = 0;
  // The member name as stored (at most 12 characters); the frame makes it safe for the file.
  virtual std::string MemberName(const ArchiveWalk& walk) const = 0;
  // The name the member is catalogued under (ZOO: upper-cased).
  virtual std::string CataloguedName(const std::string& name) const { return name; }
  // The member's whole name as the archive stores it (the full path, in UTF-8 where the format
  // says which code page it is in), kept beside the catalogued name when it is another; empty
  // when the format keeps no more than MemberName gives. May read past the header. It is also
  // what a utility is asked to extract.
  virtual std::string StoredName(ArchiveWalk&) { return std::string(); }
  virtual uint8_t MemberAttr(const ArchiveWalk&) const { return 0; }
  virtual double MemberBytes(const ArchiveWalk& walk) const = 0;
  virtual uint16_t MemberDate(const ArchiveWalk& walk) const = 0;
  virtual uint16_t MemberTime(const ArchiveWalk& walk) const = 0;
  // Moves to the next header and reads it.
  virtual void Advance(ArchiveWalk& walk) = 0;
  // After the walk: whether the archive counts as damaged.
  virtual bool Damaged(const ArchiveWalk& walk) const = 0;
  virtual const std::string& Mark() const = 0;
  // ZOO upper-cases the listing node's path.
  virtual bool UpperCaseListing() const { return false; }
};

// Lists the archive file of entry (opened for reading; closed here) under a new listing node of
// the volume, using format for everything format-specific.
void ReadArchiveDirectory(CatalogNode* volume, const std::string& path, CatalogNode* entry,
                          DataFile& archive, ArchiveFormat& format);

// Walks the archive (opened for reading; closed here) as ReadArchiveDirectory does, cataloguing
// nothing: visit is given each member as the archive stores it. False when the file cannot be
// read or holds no archive of the format.
bool ListStoredMembers(DataFile& archive, ArchiveFormat& format, const StoredMemberVisit& visit);

// The packed date and time of a member: the DOS date in the high word, the time in the low.
int32_t PackMemberStamp(uint16_t date, uint16_t time);
// A member name that cannot break a catalogue line nor pass for a removed entry: CR, LF and
// 0x1A become "_", and so does a first byte 0xAF.
std::string SafeMemberName(std::string name);
