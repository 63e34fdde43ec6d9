#pragma once
// What a drive letter reads: a host directory, a disk image, a changer of images, each one class
// behind this interface, made once when the letter is mapped (drive_sources.cpp). The drive map
// splits a DOS name into its drive and the parts below the root; everything the file services
// do with the name is then the source's to answer. Shared by the drive map, the file services
// and the sources (not for the logic).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/volume_reader.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_paths.h"
#include "platform/files/file_attributes.h"

class ProgramCopies;

// What a drive letter is mapped to, as the command line names it: the source that reads it (a
// name of the table in drive_sources.cpp: "directory", "image", "changer"), the host path it
// reads, and for a partitioned disk image which partition (0: the file system at the start of
// the image, else its first FAT partition; N: the Nth).
struct DriveMapping {
  char letter = 0;
  std::string source;
  std::string path;
  int partition = 0;
  bool operator==(const DriveMapping&) const = default;
};

// Which image is in a drive of images: number counts from 1, 0 when the drive is empty.
struct ChangerSlot {
  std::string image;  // the image file's name, in CP437
  size_t number = 0;
  size_t count = 0;   // images in the stack (1 for a single image)
};

class DriveSource {
 public:
  virtual ~DriveSource() = default;

  // ---- The medium ----
  // Readies the medium for being the current drive's: 0, or why it cannot be (152, 158). A
  // current directory (current) that has gone meanwhile is emptied: back to the root.
  virtual int Select(std::vector<PathPart>& current) = 0;
  // The host directory the program's own working directory follows while current is the
  // current drive's current directory; empty when the medium has none to follow.
  virtual std::string ProcessDirectory(const std::vector<PathPart>& current) = 0;
  // The host directory the drive's root is, for finding the drive that holds the host's
  // working directory at start; empty when the drive is no host directory.
  virtual std::string HostDirectory() = 0;
  // Gives every part that has no DOS name yet (parts taken from the host's working directory)
  // the name it is reported under.
  virtual void NameParts(std::vector<PathPart>& parts) = 0;
  // Volume label as the medium holds it (the drive map applies the rule of a typed label).
  virtual bool ReadLabel(std::string& label) = 0;
  // Writes the label: 0, or the code (152 no medium, 150 a medium that is never written).
  virtual int WriteLabel(const std::string& label) = 0;
  // Free bytes; -1 when the drive is not ready.
  virtual int64_t FreeBytes() = 0;
  // Which image is in the drive: false for a drive that holds no images.
  virtual bool Slot(ChangerSlot&) { return false; }
  // The medium read, a changer puts the next one in; any other drive stays as it is.
  virtual void InsertNext() {}

  // ---- Names on the medium ----
  // The directory parts name: 0 with its parts as the medium names them, else the code (3
  // path not found or no directory, 152, 158).
  virtual int FindDirectory(const std::vector<PathPart>& parts, std::vector<PathPart>& found) = 0;
  // The directory search over the directory dir: the entries mask and attrMask find, as
  // DirSearch reports them (its dot entries first for a subdirectory), appended to found.
  // False, with nothing appended, when dir cannot be reached or read.
  virtual bool Search(const std::vector<PathPart>& dir, const std::string& mask, uint8_t attrMask,
                      std::vector<SearchRec>& found) = 0;
  // The volume reader starting in the directory dir: code 0, or 3, 152, 158.
  virtual std::unique_ptr<VolumeReader> OpenVolume(const std::vector<PathPart>& dir, int& code) = 0;
  // True when the name is a file (not a directory) of the medium.
  virtual bool FileExists(const std::vector<PathPart>& parts) = 0;
  // A file opened for reading: null with the code (2, 3, 5, 152, ...) when it cannot be.
  virtual std::unique_ptr<VolumeFile> OpenFile(const std::vector<PathPart>& parts, int& code) = 0;
  // The host path of a name, for everything that writes it or hands it to a host program as
  // it is (code 0, 3, 152; 150 on a medium that is never written, which has no host path).
  // The drive map fills in the drive letter.
  virtual ResolvedPath HostPath(const std::vector<PathPart>& parts) = 0;
  // The host path a program is given for a file of the drive: the file's own, or a read-only
  // copy made in copies under name, for a medium a program cannot open. Empty when there is
  // none (the program then gets the name as it was written).
  virtual std::string ProgramPath(const std::vector<PathPart>& parts, const std::string& name,
                                  ProgramCopies& copies) = 0;
};

// DOS returns hidden, system and directory entries only when the search asks for them.
inline bool SearchFinds(uint8_t attr, uint8_t attrMask) {
  constexpr uint8_t kSpecialBits = attrs::kHidden | attrs::kSystem | attrs::kDirectory;
  return (attr & kSpecialBits & ~attrMask) == 0;
}

// A typed or stored name with a control character in it names nothing: such a character never
// reaches a name on a medium.
inline bool HasControlCharacter(const std::string& part) {
  for (unsigned char ch : part)
    if (ch < 0x20 || ch == 0x7F) return true;
  return false;
}

// Whether a part that is not found may be taken as the name of a file to make.
inline bool UsableNewName(const std::string& part) {
  return !HasControlCharacter(part) && part.find_first_of("*?") == std::string::npos;
}
