#pragma once
// Opening host files for the DOS file services; shared by TextFile, DataFile and the whole-file
// operations, not part of the public file interface.
#include <sys/stat.h>

#include <string>

// Host path of a DOS name; on failure the code is left pending.
bool HostFor(const std::string& dosName, std::string& host, bool* exists = nullptr);

bool OwnerReadOnly(const struct stat& st);

// Opens a regular host file. Directories, devices and FIFOs are refused (a FIFO would hang the
// open); a file whose owner write bit is off is read-only, as the directory search reports it.
int OpenHostFile(const std::string& host, int flags, int& code);

std::string JoinHostPath(const std::string& dir, const std::string& name);
std::string HostDirectoryOf(const std::string& hostPath);
// A name for a scratch file: "DV", six letters or digits, ".$$$" (a DOS name as it stands, and
// plainly not the user's), different at every call, in this process and any other.
std::string ScratchName();
// Creates and opens for writing a scratch file in hostDir that was not there before (O_EXCL);
// -1 with errno on failure.
int CreateScratchFile(const std::string& hostDir, mode_t mode, std::string& hostPath);
