// Erase, rename, backup and existence of DOS files.
#include "platform/files/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_paths.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/text/dos_path.h"

// ---- Whole files ----

void EraseFile(const std::string& dosName) {
  if (IoPending()) return;
  std::string host;
  bool exists = false;
  if (!HostFor(dosName, host, &exists)) return;
  struct stat st {};
  if (!exists || lstat(host.c_str(), &st) != 0) {
    SetIoResult(kFileNotFound);
    return;
  }
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && OwnerReadOnly(st))) {
    SetIoResult(kAccessDenied);
    return;
  }
  if (unlink(host.c_str()) != 0) SetIoResult(IoCodeForErrno(errno, true));
}

void DiscardScratchFile(const std::string& dosName) {
  ResolvedPath path = ResolveDosPath(dosName);
  struct stat st {};
  if (path.code == 0 && path.exists && lstat(path.host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    unlink(path.host.c_str());
  if (path.code == 0) ReleaseScratch(path.host);
}

void RenameFile(const std::string& oldDosName, const std::string& newDosName) {
  if (IoPending()) return;
  ResolvedPath from = ResolveDosPath(oldDosName);
  if (from.code != 0) {
    SetIoResult(from.code);
    return;
  }
  if (!from.exists) {
    SetIoResult(kFileNotFound);
    return;
  }
  ResolvedPath to = ResolveDosPath(newDosName);
  if (to.code != 0) {
    SetIoResult(to.code);
    return;
  }
  if (to.drive != from.drive) {
    SetIoResult(kAccessDenied);  // DOS renames within one drive only
    return;
  }
  struct stat st {};
  if (to.exists && to.host != from.host && lstat(to.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetIoResult(kAccessDenied);
    return;
  }
  if (rename(from.host.c_str(), to.host.c_str()) != 0) SetIoResult(IoCodeForErrno(errno, true));
}

namespace {

// The backup there now under a scratch name too, so the rename that replaces it does not free
// it: the host path of that name, "" when there is none (no file, or no links here).
std::string KeepAside(const std::string& backupHost, const std::string& dir) {
  struct stat st {};
  if (lstat(backupHost.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || HardLinksRefused()) return std::string();
  std::string aside;
  MakeScratchEntry(dir, [&](const std::string& path) {
    return linkat(AT_FDCWD, backupHost.c_str(), AT_FDCWD, path.c_str(), 0);
  }, aside);
  return aside;
}

// Replaces the backup by the finished scratch file; the backup it replaces is kept aside when
// the caller asked for it (its DOS name in replaced).
bool PutInPlace(const std::string& scratch, const ResolvedPath& to, const std::string& backupDosName,
                std::string* replaced) {
  const std::string dir = HostDirectoryOf(to.host);
  const std::string aside = replaced ? KeepAside(to.host, dir) : std::string();
  if (rename(scratch.c_str(), to.host.c_str()) != 0) {
    if (!aside.empty()) RemoveScratch(aside);
    return false;
  }
  ReleaseScratch(scratch);
  SyncDirectory(dir);
  if (!aside.empty()) {
    *replaced = std::string(SplitDosPath(backupDosName).Folder()) + aside.substr(aside.rfind('/') + 1);
  }
  return true;
}

}  // namespace

BackupOutcome BackupFile(const std::string& dosName, const std::string& backupDosName, std::string* replaced) {
  if (replaced) replaced->clear();
  if (IoPending()) return BackupOutcome::kNotMade;
  ResolvedPath from = ResolveDosPath(dosName);
  ResolvedPath to = ResolveDosPath(backupDosName);
  struct stat st {}, there {};
  if (from.code != 0 || !from.exists || to.code != 0 || stat(from.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return BackupOutcome::kNotMade;
  // Only a file (or a link, itself replaced) is replaced at the backup's name: a directory,
  // FIFO or device there stays what it is, and no backup is made.
  if (lstat(to.host.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
    return BackupOutcome::kNotMade;
  // The backup is the file itself already (a Write that failed after its backup was made):
  // there is nothing to do, and a rename of one of its names over the other would do nothing
  // and leave the scratch name behind.
  if (stat(to.host.c_str(), &there) == 0 && there.st_dev == st.st_dev && there.st_ino == st.st_ino &&
      !S_ISLNK(there.st_mode) && lstat(to.host.c_str(), &there) == 0 && !S_ISLNK(there.st_mode))
    return BackupOutcome::kMade;
  const std::string dir = HostDirectoryOf(to.host);
  std::string scratch;

  // The old file itself becomes the backup: the catalogue written next replaces it by rename.
  // Where the medium has no links (FAT, another medium) the backup is a copy.
  if (!HardLinksRefused() && MakeScratchEntry(dir, [&](const std::string& path) {
        return linkat(AT_FDCWD, from.host.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
      }, scratch) == 0) {
    if (PutInPlace(scratch, to, backupDosName, replaced)) return BackupOutcome::kMade;
    RemoveScratch(scratch);
    return BackupOutcome::kNotMade;
  }

  int in = open(from.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return BackupOutcome::kNotMade;
  // No more readable than the file it copies, and writable by its owner as backups were.
  int out = CreateScratchFile(dir, (st.st_mode & 07777) | S_IWUSR, scratch);
  if (out < 0) {
    close(in);
    return BackupOutcome::kNotMade;
  }
  constexpr size_t kBlock = size_t{1} << 20;
  std::vector<char> block(kBlock);
  BackupOutcome outcome = BackupOutcome::kMade;
  for (;;) {
    ssize_t got = read(in, block.data(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A file that cannot be read whole gives no backup; the one there stays.
      outcome = BackupOutcome::kNotMade;
      break;
    }
    if (got == 0) break;
    if (TakeWriteFault() != 0) {
      outcome = BackupOutcome::kFailed;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, block.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        outcome = BackupOutcome::kFailed;
        break;
      }
      done += put;
    }
    if (outcome != BackupOutcome::kMade) break;
  }
  close(in);
  if (outcome == BackupOutcome::kMade && (fchmod(out, (st.st_mode & 07777) | S_IWUSR) != 0 || fsync(out) != 0))
    outcome = BackupOutcome::kFailed;
  if (close(out) != 0 && outcome == BackupOutcome::kMade) outcome = BackupOutcome::kFailed;
  if (outcome == BackupOutcome::kMade && !PutInPlace(scratch, to, backupDosName, replaced))
    outcome = BackupOutcome::kFailed;
  if (outcome != BackupOutcome::kMade) RemoveScratch(scratch);
  return outcome;
}

void CopyFileMode(const std::string& sourceDosName, const std::string& targetDosName) {
  ResolvedPath from = ResolveDosPath(sourceDosName);
  ResolvedPath to = ResolveDosPath(targetDosName);
  if (from.code != 0 || to.code != 0 || !from.exists || !to.exists) return;
  struct stat st {};
  if (stat(from.host.c_str(), &st) == 0) chmod(to.host.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

int WriteRefusal(const std::string& dosName, bool asBackup) {
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) return path.code;
  struct stat st {};
  if (asBackup && lstat(path.host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return kAccessDenied;
    return access(HostDirectoryOf(path.host).c_str(), W_OK) == 0 ? 0 : IoCodeForErrno(errno, true);
  }
  std::string target;
  mode_t mode = 0;
  bool exists = false;
  return WriteTargetOf(path.host, target, mode, exists);
}

bool FileExists(const std::string& dosName) {
  const DrivePath at = DrivePathOf(dosName);
  return at.source && at.source->FileExists(at.parts);
}
