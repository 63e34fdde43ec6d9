#include "browser/scratch_visit.h"

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"

namespace {

// The drive letter a DOS path names, or 0 for the current drive.
char DriveOf(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return 0;
  const char letter = path[0];
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

}  // namespace

ScratchVisit::ScratchVisit() : current_(CurrentDirectory()) {
  const char drive = DriveOf(settings.scratchPath);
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
  DiscardIoResult();
  if (!scratchDrive_.empty()) ChangeDirectory(scratchDrive_);
  DiscardIoResult();
  ChangeDirectory(current_);
  DiscardIoResult();
  directory_.Remove();
}
