#pragma once
// Drive letters that hold a disk image, or a changer with a stack of them: which image is in
// the drive, opened on first use and kept open until another one is inserted. Shared by the
// drive map and the DOS services (not for the logic).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/disk_image.h"
#include "platform/files/dos_paths.h"

bool IsImageDrive(char letter);
// The image in the drive; nullptr with 152 when the drive is empty or holds no readable file
// system, 158 when its root directory cannot be read.
std::shared_ptr<DiskImage> ImageInDrive(char letter, int& code);
void ForgetImageDrive(char letter);
// The image files of a changer's directory, in the order they go in (host paths).
std::vector<std::string> ChangerImagesIn(const std::string& hostDir);

// A DOS name on an image drive, resolved in the image: each part matched by its DOS name
// without regard to case.
struct ImagePath {
  int code = 0;                  // 0, 3 path not found, 152, 158
  char drive = 0;
  std::shared_ptr<DiskImage> image;
  std::vector<PathPart> parts;   // the parts below the root (host and DOS name alike)
  uint64_t dirInum = 0;          // the directory that holds the last part
  bool exists = false;           // the last part was found (always for the root)
  ImageEntry entry;              // the last part (the root: a directory of the root's number)
};
// False when the name is not on an image drive (out is untouched then).
bool ResolveImagePath(const std::string& dosName, ImagePath& out);
// The volume reader of the image directory path names (its code, or 3 when it is no directory).
std::unique_ptr<VolumeReader> OpenImageVolume(const ImagePath& path, int& code);
// Opens a file named by a DOS name for reading when the name lies on an image drive: false when
// it does not; otherwise true, with file null and the code pending when it cannot be opened.
bool OpenImageFileNamed(const std::string& dosName, std::unique_ptr<VolumeFile>& file);
// A stdio stream reading a file of a volume (what the text file services read through).
FILE* VolumeFileStream(std::unique_ptr<VolumeFile> file);
void ForgetImageDrives();
