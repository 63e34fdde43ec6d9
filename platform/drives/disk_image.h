#pragma once
// A file system inside a disk or CD image, read through The Sleuth Kit: a bare FAT12/16/32
// floppy or partition image, a partition of an MBR disk image, an ISO 9660 image, and the VHD
// and VMDK containers the library opens. Everything is read, nothing is ever written: the
// image file is opened read-only and without touching its access time where that is allowed.
// What it reports is what the medium stores, as DOS shows it: the 8.3 names and attribute bits
// of the directory entries, their packed DOS dates and times as stored, the volume label and
// the free clusters. Shared by the drive map and the image volume reader (not for the logic).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/volume_reader.h"

// One entry of an image directory, as the DOS directory search reports it.
struct ImageEntry {
  std::string name;  // the 8.3 name as stored, or an alias for a long name
  uint8_t attr = 0;
  int32_t time = 0;  // packed DOS date and time
  int64_t size = 0;
  uint64_t inum = 0;  // the library's address of the entry
};

class DiskImage {
 public:
  // Opens the image file. partition 0: the file system at the start of the image, else the
  // first FAT partition of its partition table; N >= 1: the Nth partition of the table.
  // code: 0, or 152 when no file system is found (not an image, a damaged boot sector).
  static std::unique_ptr<DiskImage> Open(const std::string& hostPath, int partition, int& code);
  ~DiskImage();
  DiskImage(const DiskImage&) = delete;
  DiskImage& operator=(const DiskImage&) = delete;

  uint64_t RootInum() const;
  // The volume label as DOS shows it (at most 11 characters, trailing blanks gone); false
  // when the medium has none.
  bool Label(std::string& label);
  // Free bytes: free clusters times the cluster size (0 for a CD).
  int64_t FreeBytes();
  // The entries of a directory in the order the medium lists them: no ".", "..", label,
  // deleted or long-name entries. False when the directory cannot be read (code 158).
  bool List(uint64_t dirInum, std::vector<ImageEntry>& entries);
  // A file opened for reading; code 2 when it is not a file of this image.
  std::unique_ptr<VolumeFile> OpenFile(uint64_t inum, int& code);

  struct State;

 private:
  explicit DiskImage(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;  // shared with the files opened, which may outlive the image
};
