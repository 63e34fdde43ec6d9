#pragma once
// The volume reader and the files of a drive mapped to a host directory. Shared by the host
// directory's source (not for the logic).
#include <memory>

#include "platform/drives/volume_reader.h"
#include "platform/files/dos_paths.h"

// The reader starting in the host directory path names (resolved on its drive): code 0, 152
// when the drive's root is not there, 3 when the start is no directory.
std::unique_ptr<VolumeReader> OpenHostVolume(const ResolvedPath& path, int& code);
// A host file open for reading as fd, read as a file of the volume (the file owns fd).
std::unique_ptr<VolumeFile> HostVolumeFile(int fd);
