/*
 * Notes the current directories, moves into a freshly made scratch directory, and on leaving steps
 * back out before that directory is removed.
 */
#include "browser/scratch_visit.h"

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

namespace {

// The drive letter a DOS path names, or 0 for the current drive.
char DriveOf(const std::string& path) {
  const std::string_view drive = SplitDosPath(path).drive;
  return drive.empty() ? 0 : static_cast<char>(UpCaseAscii(static_cast<uint8_t>(drive[0])));
}

}  // namespace

ScratchVisit::ScratchVisit() : current_(CurrentDirectory()) {
  const char drive = DriveOf(settings.scratchPath);
  // scratchDrive_ stays empty when the path names no drive, the current one or an unmapped one,
  // and Leave then restores only current_.
  if (drive != 0 && drive != CurrentDriveLetter() && DriveMapped(drive)) scratchDrive_ = CurrentDirectory(drive);
}

bool ScratchVisit::Enter() {
  if (!directory_.Create(settings.scratchPath)) return false;
  ChangeDirectory(directory_.DosPath());
  return !IoPending();
}

std::string ScratchVisit::PathOf(const std::string& name) const { return directory_.DosPath() + "\\" + name; }

void ScratchVisit::Leave() {
  if (left_) return;
  left_ = true;
  // The code left by each step is discarded, so the next one starts with none pending.
  DiscardIoResult();
  if (!scratchDrive_.empty()) ChangeDirectory(scratchDrive_);
  DiscardIoResult();
  ChangeDirectory(current_);
  DiscardIoResult();
  directory_.Remove();
}
