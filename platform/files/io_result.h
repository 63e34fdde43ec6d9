#pragma once
// The pending I/O result of the DOS file services. Every file operation leaves a result code;
// while one is pending, further file operations do nothing, until a caller takes it. Each
// thread has a code of its own.
#include <cerrno>

// The codes the file services leave pending (and the directory search reports).
enum IoCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kBadNumericFormat = 106,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kSectorNotFound = 158,  // a damaged medium: the sector asked for is not there
};

// Takes the pending code (0 when none) and clears it: the caller now owns the failure.
int IoResult();
// Takes the pending code for nothing: where a failure is reported otherwise or not at all,
// and later file operations must not stay blocked.
inline void DiscardIoResult() { IoResult(); }
// Looks at the pending code without clearing it.
int PendingIoResult();
// True when a code is pending: file operations then do nothing.
bool IoPending();
// Leaves code pending unless one already is (the first failure wins).
void SetIoResult(int code);
// The code a host errno maps to (ENOENT 2, ENOTDIR/ELOOP/ENAMETOOLONG 3, EMFILE 4,
// EACCES/EPERM/EISDIR/EEXIST/EXDEV 5, EIO 100, ENOSPC 101, EROFS 150, ENXIO/ENOMEDIUM 152;
// others 100 for reads, 101 for writes).
int IoCodeForErrno(int err, bool writing);

// Fault hook for tests: the Nth write from now (1 = the next) fails with code, once.
void SetWriteFault(int nthWrite, int code);
// True while the fault set by SetWriteFault has not been taken yet (the run wrote less).
bool WriteFaultArmed();
// Fault hook for tests: the medium allows no hard links (as FAT does), so a backup is copied.
void SetHardLinksRefused(bool refused);
bool HardLinksRefused();
void ClearFaults();
// Called by every write of the file services: the code of a fault due now, else 0.
int TakeWriteFault();
