/*
 * Keeps one host directory for each drive letter A to Z in a table shared by the whole program,
 * where an empty string marks a letter with no drive.
 */
#include "platform/drives.h"

#include <array>

#include "platform/io_result.h"

namespace {
std::array<std::string, 26> hostRoots;
// Either case gives 0 to 25 ('c' becomes 'C', then 2); anything else gives -1, which callers must
// test before indexing.
int Index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}
}  // namespace

void MapDrive(char letter, const std::string& hostDir) {
  int i = Index(letter);
  // An empty hostDir unmaps the letter.
  if (i >= 0) hostRoots[i] = hostDir;
}

void ClearDriveMap() {
  for (auto& root : hostRoots) root.clear();
}

bool DriveMapped(char letter) {
  int i = Index(letter);
  return i >= 0 && !hostRoots[i].empty();
}

std::string DriveHostRoot(char letter) {
  int i = Index(letter);
  return i >= 0 ? hostRoots[i] : std::string();
}

char CurrentDriveLetter() { return 'C'; }
int SelectDrive(char) { return 0; }
std::string CurrentDirectory(char) { return "C:\\"; }
void ChangeDirectory(const std::string&) {}
void InitCurrentDirectories() {}
std::string FullDosPath(const std::string& dosName) { return dosName; }
std::string HostPathOf(const std::string& dosName, int& code) {
  // Overwrites whatever code an earlier call left in the caller's variable.
  code = 0;
  return dosName;
}
bool ReadDriveLabel(char, std::string&) { return false; }
bool WriteDriveLabel(char, const std::string&) { return false; }
int64_t DriveFreeBytes(char) { return -1; }
