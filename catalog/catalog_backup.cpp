#include "catalog/catalog_file.h"

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/text/dos_path.h"

std::string BackupName(const std::string& catalogName) {
  const DosPathParts parts = SplitDosPath(catalogName);
  return std::string(parts.Folder()).append(parts.name) + ".BAK";
}

bool MakeBackup(const std::string& dosName, std::string* replaced) {
  if (replaced) replaced->clear();
  std::string backup = BackupName(dosName);
  if (SameFile(backup, dosName)) return true;  // copying a file onto itself would empty it
  // The old file becomes the backup by a hard link where the medium allows one, else by one
  // copy; either way the backup there stays until the new one is whole.
  const BackupOutcome outcome = BackupFile(dosName, backup, replaced);
  DiscardIoResult();
  if (outcome != BackupOutcome::kFailed) return true;
  catalog.catalogIoError = true;
  return false;
}

namespace {

// The companion's part of MakeBackups.
bool MakeCompanionBackup(const std::string& dosName) {
  const std::string backup = BackupCompanionName(dosName);
  if (backup.empty()) return true;
  const std::string companion = CompanionName(dosName);
  const BackupOutcome outcome = FileExists(companion) ? BackupFile(companion, backup) : BackupOutcome::kNotMade;
  DiscardIoResult();
  if (outcome == BackupOutcome::kFailed) {
    catalog.catalogIoError = true;
    return false;
  }
  // With no companion to back up, one there belonged to the backup just replaced.
  if (outcome == BackupOutcome::kNotMade && FileExists(backup)) {
    EraseFile(backup);
    DiscardIoResult();
  }
  return true;
}

}  // namespace

bool MakeBackups(const std::string& dosName, std::string* replaced) {
  if (replaced) replaced->clear();
  const std::string companion = CompanionName(dosName);
  if (!companion.empty() && FileExists(companion)) {
    if (!MakeCompanionBackup(dosName)) return false;
    return MakeBackup(dosName, replaced);
  }
  return MakeBackup(dosName, replaced) && MakeCompanionBackup(dosName);
}
