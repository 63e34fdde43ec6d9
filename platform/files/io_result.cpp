// The pending I/O result and the mapping of host errors onto DOS codes.
#include "platform/files/io_result.h"

namespace {
// Each thread its own: a reader on a second thread neither sees nor leaves the main thread's
// code, which every file operation there tests.
thread_local int pending = 0;
int writesUntilFault = 0;
int faultCode = 0;
bool linksRefused = false;
}  // namespace

int IoResult() {
  int code = pending;
  pending = 0;
  return code;
}

int PendingIoResult() { return pending; }
bool IoPending() { return pending != 0; }

void SetIoResult(int code) {
  if (pending == 0) pending = code;
}

int IoCodeForErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EXDEV: return kAccessDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDriveNotReady;
    case ENOSPC:
    case EDQUOT: return kDiskWriteError;
    case EROFS: return kWriteProtected;
    case EIO: return writing ? kDiskWriteError : kDiskReadError;
    default: return writing ? kDiskWriteError : kDiskReadError;
  }
}

void SetWriteFault(int nthWrite, int code) {
  writesUntilFault = nthWrite;
  faultCode = code;
}

bool WriteFaultArmed() { return writesUntilFault > 0; }

void SetHardLinksRefused(bool refused) { linksRefused = refused; }
bool HardLinksRefused() { return linksRefused; }

void ClearFaults() {
  linksRefused = false;
  writesUntilFault = 0;
  faultCode = 0;
}

int TakeWriteFault() {
  if (writesUntilFault <= 0) return 0;
  if (--writesUntilFault > 0) return 0;
  return faultCode;
}
