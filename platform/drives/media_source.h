#pragma once
// The services of a drive that holds a read-only medium (an image file, one of a changer's
// stack): names resolved in the medium's directories, the directory search, the volume reader,
// files read through the medium, copies for host programs, and every write refused as a
// write-protected diskette refuses it (150). What is in the drive is the drive's to say.
// Shared by the drives of images (not for the logic).
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/drives/drive_source.h"
#include "platform/drives/medium.h"

class MediaSource : public DriveSource {
 public:
  int Select(std::vector<PathPart>& current) override;
  std::string ProcessDirectory(const std::vector<PathPart>&) override { return std::string(); }
  std::string HostDirectory() override { return std::string(); }
  void NameParts(std::vector<PathPart>&) override {}  // every part has its medium's name
  bool ReadLabel(std::string& label) override;
  int WriteLabel(const std::string& label) override;
  int64_t FreeBytes() override;

  int FindDirectory(const std::vector<PathPart>& parts, std::vector<PathPart>& found) override;
  bool Search(const std::vector<PathPart>& dir, const std::string& mask, uint8_t attrMask,
              std::vector<SearchRec>& found) override;
  std::unique_ptr<VolumeReader> OpenVolume(const std::vector<PathPart>& dir, int& code) override;
  bool FileExists(const std::vector<PathPart>& parts) override;
  std::unique_ptr<VolumeFile> OpenFile(const std::vector<PathPart>& parts, int& code) override;
  ResolvedPath HostPath(const std::vector<PathPart>& parts) override;
  std::string ProgramPath(const std::vector<PathPart>& parts, const std::string& name,
                          ProgramCopies& copies) override;

 protected:
  // The medium in the drive; null with 152 when the drive is empty or holds nothing readable,
  // 158 when its root directory cannot be read.
  virtual std::shared_ptr<Medium> InDrive(int& code) = 0;
  // The medium of the image file at path: opened on first use and kept open while the file is
  // the one opened (an image file replaced under its name is another diskette put in the
  // drive; one taken away leaves the drive empty).
  std::shared_ptr<Medium> Load(const std::string& path, int partition, int& code);
  // Takes the medium out: the next Load opens its file again.
  void Eject();

 private:
  // A name on the medium: each part matched by its DOS name without regard to case.
  struct Found {
    int code = 0;                    // 0, 3 path not found, 152, 158
    std::shared_ptr<Medium> medium;
    std::vector<PathPart> parts;     // as the medium names them (host and DOS name alike)
    bool exists = false;             // the last part was found (always for the root)
    MediumEntry entry;               // the last part (the root: a directory of the root's number)
  };
  Found Resolve(const std::vector<PathPart>& parts);

  std::shared_ptr<Medium> open_;
  int openCode_ = 0;  // why the file could not be opened
  bool tried_ = false;
  struct stat seen_ {};  // the image file as it was when it was opened
};

// The volume reader of a medium starting in its directory start: every directory is entered
// once at most, so a damaged medium whose directories point at one another is walked to an end.
std::unique_ptr<VolumeReader> MediumVolumeReader(std::shared_ptr<Medium> medium, uint64_t start);
