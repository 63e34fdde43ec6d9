#pragma once
// Opening host files for the DOS file services; shared by TextFile, DataFile, the whole-file
// operations and the host directory's source, not part of the public file interface. Below the
// drive map: nothing here resolves a DOS name.
#include <sys/stat.h>

#include <functional>
#include <string>

bool OwnerReadOnly(const struct stat& st);

// Opens a regular host file. Directories, devices and FIFOs are refused (a FIFO would hang the
// open); a file whose owner write bit is off is read-only, as the directory search reports it.
int OpenHostFile(const std::string& host, int flags, int& code);

std::string JoinHostPath(const std::string& dir, const std::string& name);
std::string HostDirectoryOf(const std::string& hostPath);
// A name for a scratch file: "DV", six letters or digits, ".$$$" (a DOS name as it stands, and
// plainly not the user's), different at every call, in this process and any other.
std::string ScratchName();
// Makes a new entry under a fresh scratch name in hostDir: make(path) makes it (an open with
// O_EXCL, a hard link) and returns -1 with errno when it made nothing; a name taken already
// (EEXIST) is passed over for the next. The entry is claimed for the signal path from the
// moment it exists (removed if the program is ended while it is there) until ReleaseScratch,
// RemoveScratch or PutScratchInPlace. What make returned, or -1 with errno (hostPath empty).
int MakeScratchEntry(const std::string& hostDir, const std::function<int(const std::string&)>& make,
                     std::string& hostPath);
// Creates and opens for writing a scratch file in hostDir that was not there before (O_EXCL,
// never through a link), as MakeScratchEntry; -1 with errno on failure.
int CreateScratchFile(const std::string& hostDir, mode_t mode, std::string& hostPath);
// Lets go of the claim on a scratch file (it was renamed away or is about to be removed).
void ReleaseScratch(const std::string& hostPath);
// Removes a scratch file the program made (never through a link) and lets go of its claim.
void RemoveScratch(const std::string& hostPath);

// The file a whole-file write of hostPath replaces. A user's link at the name is followed to
// the file it names, so that file gets the content (the link stays); anything else at the
// name must be a regular file, or nothing yet. A directory, FIFO, device or socket is refused
// (5), as is a file whose owner may not write it (5); a missing directory is 3. On success
// target is the host path to rename over, and mode the permission bits the new file takes
// (the old file's, or 0644 less the umask for a new one). A file of the program's own
// (followLink false) is never written through a link: the link itself is replaced.
int WriteTargetOf(const std::string& hostPath, std::string& target, mode_t& mode, bool& exists,
                  bool followLink = true);
// Creates the scratch file of a whole-file write of target (as WriteTargetOf gave it): beside
// it, so the rename stays on one medium, with the permission bits it will have. -1 and the
// code on failure.
int CreateScratchFor(const std::string& target, mode_t mode, std::string& scratch, int& code);
// Puts a finished, flushed scratch file in place of target: the old file's owner kept where
// the system lets us, renamed over it, the directory flushed so the new file is there after a
// crash. The scratch is removed on failure. 0 or the code.
int PutScratchInPlace(const std::string& scratch, const std::string& target, bool targetExists);
// Flushes a directory's entries to the medium; 0 or the errno (a medium that cannot is fine).
int SyncDirectory(const std::string& hostDir);
