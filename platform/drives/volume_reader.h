#pragma once
// What the volume scan reads a medium through: the directory it starts in, each subdirectory
// opened relative to its parent's handle, a directory's entries as the DOS directory search
// reports them (DOS names, attributes, packed times, sizes), and files opened relative to their
// directory for the archive readers. A directory is opened once and listed once, whatever its
// depth, so a walk costs the same per directory at every level. Each drive source gives its own
// (the host's directories, the directories of an image).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One entry of a directory, as the DOS directory search reports it.
struct VolumeEntry {
  std::string name;  // DOS name, at most 12 characters
  uint8_t attr = 0;
  int32_t time = 0;  // packed DOS date and time
  int64_t size = 0;
  std::string key;   // what the medium knows the entry by (the host name), to open it again
  // The name the medium stores, when it is not the DOS name as a host would write it: as in
  // SearchRec.
  std::string realName;
};

// An open directory of the medium.
class VolumeDirectory {
 public:
  virtual ~VolumeDirectory() = default;
};

// A file of the medium opened for reading. Each operation gives 0 or a DOS I/O code.
class VolumeFile {
 public:
  virtual ~VolumeFile() = default;
  virtual int Read(void* buffer, size_t count, size_t& got) = 0;  // got < count at the end
  virtual int Seek(int64_t position) = 0;
  virtual int Size(int64_t& bytes) = 0;
  // Whether reading touches nothing but this file's own descriptor (a host file): another
  // thread may then read it while this one goes on with others of the same drive.
  virtual bool ReadsAlone() const { return false; }
};

class VolumeReader {
 public:
  virtual ~VolumeReader() = default;
  // The directory the walk starts in. code: 0, or 3 when it cannot be opened.
  virtual std::unique_ptr<VolumeDirectory> OpenStart(int& code) = 0;
  // A subdirectory listed in parent, opened relative to it; never through a link, and never on
  // another medium (a directory swapped meanwhile for a link or a mount point is refused).
  virtual std::unique_ptr<VolumeDirectory> OpenSubdirectory(VolumeDirectory& parent,
                                                            const VolumeEntry& entry, int& code) = 0;
  // The entries of dir that a directory search for "*.*" with attrMask finds, in the order the
  // medium lists them; "." and ".." are never among them. False when dir cannot be read.
  virtual bool List(VolumeDirectory& dir, uint8_t attrMask, std::vector<VolumeEntry>& entries) = 0;
  // Whether dir still exists on the medium (a directory removed while it is open does not).
  virtual bool StillThere(VolumeDirectory& dir) = 0;
  // A file listed in dir, opened read-only relative to it.
  virtual std::unique_ptr<VolumeFile> OpenFile(VolumeDirectory& dir, const VolumeEntry& entry,
                                               int& code) = 0;
};

// A stdio stream reading a file of a volume (what the text file services read through); null
// when none can be made.
FILE* VolumeFileStream(std::unique_ptr<VolumeFile> file);

// The reader of the medium that holds the DOS directory dosPath ("A:\", "A:\GAMES"), starting
// there. code: 0, or the code ChangeDirectory would give for that path (3, 15, 152).
std::unique_ptr<VolumeReader> OpenVolumeAt(const std::string& dosPath, int& code);

// Test seam: the system calls the host reader has made so far. Tests pin what one directory and
// one entry cost with it, so the walk cannot slide back to resolving paths again.
uint64_t HostVolumeCalls();
