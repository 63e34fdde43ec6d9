#pragma once
// The pending I/O result of the DOS file services. Every file operation leaves a result code;
// while one is pending, further file operations do nothing, until a caller takes it.
// Codes: 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 15 invalid drive, 18 no more files, 100 disk read error, 101 disk write error,
// 103 file not open, 106 improper numeric format, 150 disk is write-protected,
// 152 drive not ready.
#include <cerrno>

// Takes the pending code (0 when none) and clears it, as Turbo Pascal's IOResult does.
int IoResult();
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
void ClearFaults();
// Called by every write of the file services: the code of a fault due now, else 0.
int TakeWriteFault();
