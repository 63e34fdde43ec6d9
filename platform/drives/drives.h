#pragma once
// Drive letters mapped to their sources (a host directory, an image, a changer), DOS paths, and
// the current directory per drive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/drive_labels.h"
#include "platform/drives/drive_source.h"

// Maps a drive letter (A..Z) to what mapping names: its source, made here once, reads the host
// path (made absolute) until the letter is mapped again. A name no source has leaves the letter
// unmapped.
void MapDrive(const DriveMapping& mapping);
// The mappings the command line makes. A host directory:
void MapDrive(char letter, const std::string& hostDir);
// The file system inside a disk or CD image file, read-only (partition as DriveMapping says):
// anything that would write to it fails with 150.
void MapImageDrive(char letter, const std::string& imageFile, int partition);
// A changer: the image files of hostDir (by the extensions of the image formats) go in one at a
// time, in name order (digits by their value, letters without regard to case), the first one in
// the drive at start. After the last one the drive is empty (152).
void MapChangerDrive(char letter, const std::string& hostDir);
// False for a drive that holds no images.
bool DriveChangerSlot(char letter, ChangerSlot& slot);
// A changer takes the image out of the drive and puts the next one of its stack in (none after
// the last); any other drive stays as it is.
void ChangerInsertNext(char letter);
void ClearDriveMap();
bool DriveMapped(char letter);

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
// The same for the file services that write: on failure false, with the code left pending.
bool HostFor(const std::string& dosName, std::string& host, bool* exists = nullptr);

// The drive a DOS name lies on, its source and the name's parts below the root (the current
// directory applied, "." and ".." folded; ".." never climbs above the root). source is null
// when the name names no drive or the drive is not mapped. For the file services, which ask the
// source whatever the name is to them.
struct DrivePath {
  char drive = 0;
  DriveSource* source = nullptr;  // the drive map's, valid until the letter is mapped again
  std::vector<PathPart> parts;
};
DrivePath DrivePathOf(const std::string& dosName);
// A file named by a DOS name, opened for reading through its drive's source: null with the code
// (15 for a drive not mapped) when it cannot be.
std::unique_ptr<VolumeFile> OpenDriveFile(const std::string& dosName, int& code);
// What a host program is given for a DOS name: the host path of the file, a copy of it made in
// copies where the medium has no host path, or the name as written when there is neither.
std::string ProgramArgument(const std::string& dosName, ProgramCopies& copies);

// Volume label of a drive (at most 11 characters, trailing blanks gone): on a host directory
// Dorvane's own label file .DVLABEL at the root (the label on its first line), else the
// file-system label of the medium mounted exactly at the drive's root (udev's
// /dev/disk/by-label); on an image the label it holds; else none (false). Whatever the medium
// says, the label keeps to what a typed one may hold: each refused or control character (0x7F
// too) is given as "_".
bool ReadDriveLabel(char letter, std::string& label);
// Writes the label file (the text before any ":", cut to 11), replacing it whole the way every
// file is replaced (a link at its name is replaced, never followed); false (and the pending
// result) when the medium cannot be written. Does nothing (false) while a code is pending.
bool WriteDriveLabel(char letter, const std::string& label);
// Free bytes of the drive (statvfs; an image's free clusters); -1 when the drive is invalid or
// not ready.
int64_t DriveFreeBytes(char letter);
