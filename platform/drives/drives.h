#pragma once
// Drive letters mapped to host directories, DOS paths, and the current directory per drive.
#include <cstdint>
#include <string>

// Maps drive letter (A..Z) to a host directory (an absolute path).
void MapDrive(char letter, const std::string& hostDir);
// Maps a drive letter to the file system inside a disk or CD image file, read-only: partition
// 0 for the one at the start of the image (else the first FAT partition of its partition
// table), N for the Nth partition. Anything that would write to it fails with 150.
void MapImageDrive(char letter, const std::string& imageFile, int partition);
// Maps a drive letter to a changer: the image files of hostDir (by their extensions: .IMG,
// .IMA, .IMZ, .VFD, .FLP, .DSK, .ISO, .RAW, .DD, .BIN, .VHD, .VMDK, in any case) go in one at
// a time, in name order (digits by their value, letters without regard to case), the first one
// in the drive at start. After the last one the drive is empty (152).
void MapChangerDrive(char letter, const std::string& hostDir);
// True for a drive mapped to an image or a changer.
bool IsImageDrive(char letter);
// Which image is in a drive of images: number counts from 1, 0 when the drive is empty.
struct ChangerSlot {
  std::string image;  // the image file's name, in CP437
  size_t number = 0;
  size_t count = 0;   // images in the stack (1 for a single image)
};
// False for a drive that holds no images.
bool DriveChangerSlot(char letter, ChangerSlot& slot);
// A changer takes the image out of the drive and puts the next one of its stack in (none after
// the last); any other drive stays as it is.
void ChangerInsertNext(char letter);
void ClearDriveMap();
bool DriveMapped(char letter);
std::string DriveHostRoot(char letter);

// The current drive letter and each drive's current directory ("C:\DOCS").
char CurrentDriveLetter();
// Makes letter the current drive; 15 when not mapped, 152 when its directory is missing. A
// current directory of that drive that has gone meanwhile falls back to the drive's root.
// The host process directory follows the current drive's current directory.
int SelectDrive(char letter);
std::string CurrentDirectory(char letter = 0);  // 0 = the current drive; "X:\PATH"
// ChDir: changes the drive's current directory (and drive when the path names one); sets the
// pending I/O result on failure (3 path not found, 15 invalid drive, 152 drive not ready); on
// failure nothing changes. ".." never climbs above the root. Does nothing while a code is pending.
void ChangeDirectory(const std::string& dosPath);
// Sets up the start state: the current drive is the one whose directory holds the host's working
// directory (C: by default), its current directory that directory's DOS path.
void InitCurrentDirectories();

// Full DOS path of a name ("X:\A\B"), resolved against the current drive and directory.
std::string FullDosPath(const std::string& dosName);
// Host path of a DOS path: each part matched without regard to case and by alias; a part that
// does not exist is taken as written (for files being created). Result code 0, 3, 15 or 152;
// 150 on a drive of images, which has no host path (and is never written).
std::string HostPathOf(const std::string& dosName, int& code);

// The characters a DOS volume label refuses (a label typed with one is refused).
inline constexpr char kLabelRefusedCharacters[] = ".\\?*/+[];:'\"<>|=";

// Volume label of a drive (at most 11 characters, trailing blanks gone): Dorvane's own label
// file .DVLABEL at the root (the label on its first line), else the file-system label of the
// medium mounted exactly at the drive's root (udev's /dev/disk/by-label), or the label an
// image holds, else none (false). Whatever the medium says, the label keeps to what a typed
// one may hold: each refused or control character (0x7F too) is given as "_".
bool ReadDriveLabel(char letter, std::string& label);
// Writes the label file (the text before any ":", cut to 11), replacing it whole the way every
// file is replaced (a link at its name is replaced, never followed); false (and the pending
// result) when the medium cannot be written. Does nothing (false) while a code is pending.
bool WriteDriveLabel(char letter, const std::string& label);
// Free bytes of the drive (statvfs); -1 when the drive is invalid or not ready.
int64_t DriveFreeBytes(char letter);
