#include "catalog/catalog_file.h"

#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file_names.h"
#include "platform/dos_file.h"
#include "platform/io_result.h"

namespace {

constexpr size_t kBackupBlock = 10000;

}  // namespace

std::string BackupName(const std::string& catalogName) {
  size_t start = FileNameStart(catalogName);
  size_t dot = catalogName.rfind('.');
  if (dot == std::string::npos || dot < start) return catalogName + ".BAK";
  return catalogName.substr(0, dot + 1) + "BAK";
}

bool MakeBackup(const std::string& dosName) {
  std::string backup = BackupName(dosName);
  if (SameFile(backup, dosName)) return true;  // copying a file onto itself would empty it

  DataFile source;
  source.Assign(dosName);
  source.ResetReadOnly();
  if (IoPending() || !source.IsOpen()) {
    DiscardIoResult();
    return true;
  }
  DataFile target;
  target.Assign(backup);
  target.Rewrite();
  if (IoPending() || !target.IsOpen()) {
    DiscardIoResult();
    source.Close();
    DiscardIoResult();
    return true;
  }
  std::vector<char> block(kBackupBlock);
  bool failed = false;
  for (;;) {
    size_t got = source.BlockRead(block.data(), block.size());
    if (IoPending()) {  // a read failure only ends the copy
      DiscardIoResult();
      break;
    }
    if (got == 0) break;
    size_t put = target.BlockWrite(block.data(), got);
    if (put < got || IoPending()) {
      failed = true;
      break;
    }
  }
  if (!failed) {
    target.Close();
    failed = IoPending();
  }
  DiscardIoResult();
  source.Close();
  DiscardIoResult();
  if (!failed) {
    CopyFileMode(dosName, backup);
    return true;
  }

  target.Close();
  DiscardIoResult();
  EraseFile(backup);
  DiscardIoResult();
  catalog.catalogIoError = true;
  return false;
}
