// The drive map, DOS path splitting and the current directory of each drive; what a name on a
// drive is otherwise is the drive's source to answer.
#include "platform/drives/drives.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/drives/drive_sources.h"
#include "platform/drives/volume_reader.h"
#include "platform/files/dos_names.h"
#include "platform/files/io_result.h"
#include "platform/files/real_name_parts.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

namespace {

std::array<std::unique_ptr<DriveSource>, 26> sources;
// Each drive's current directory: the parts below the root.
std::array<std::vector<PathPart>, 26> currentParts;
char currentDrive = 'C';

int Index(char letter) {
  letter = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(letter)));
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

char Upper(char letter) { return static_cast<char>(UpCaseAscii(static_cast<uint8_t>(letter))); }

DriveSource* SourceAt(int index) { return index >= 0 ? sources[index].get() : nullptr; }
DriveSource* SourceOfDrive(char letter) { return SourceAt(Index(letter)); }

std::string DosPathText(char drive, const std::vector<PathPart>& parts) {
  std::string text(1, drive);
  text += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += '\\';
    text += parts[i].dos;
  }
  return text;
}

// Splits a DOS name into its drive and the parts below the root (current directory applied,
// "." and ".." folded; ".." never climbs above the root). Parts of the current directory keep
// their host names; parts of the name itself have only the DOS name as written.
bool SplitDosName(const std::string& dosName, char& drive, std::vector<PathPart>& parts, bool& namedDrive) {
  size_t pos = 0;
  drive = currentDrive;
  namedDrive = false;
  if (DosDriveLength(dosName) != 0) {
    drive = Upper(dosName[0]);
    pos = 2;
    namedDrive = true;
    if (Index(drive) < 0) return false;
  }
  const bool absolute = pos < dosName.size() && (dosName[pos] == '\\' || dosName[pos] == '/');
  int index = Index(drive);
  parts = absolute || index < 0 ? std::vector<PathPart>() : currentParts[index];
  ForEachDosPathPart(dosName, [&parts](std::string_view part) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      // A part that carries a real name is known by it: its host name (or long name) exactly.
      PathPart named;
      SplitRealName(part, named.dos, named.host);
      parts.push_back(std::move(named));
    }
  });
  return true;
}

void FollowWithProcess() {
  const int index = Index(currentDrive);
  DriveSource* source = SourceAt(index);
  // A medium with no host directory to follow (an image): the process stays where it was.
  const std::string dir = source ? source->ProcessDirectory(currentParts[index]) : std::string();
  if (dir.empty()) return;
  if (chdir(dir.c_str()) != 0) {
    // The directory went away meanwhile: the next operation on it reports that.
  }
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// An absolute host path without "." or ".." parts or a slash at the end.
std::string NormalPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) absolute = path;
  std::string normal = absolute.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.empty() ? "/" : normal;
}

}  // namespace

DrivePath DrivePathOf(const std::string& dosName) {
  DrivePath out;
  bool namedDrive = false;
  if (SplitDosName(dosName, out.drive, out.parts, namedDrive)) out.source = SourceOfDrive(out.drive);
  return out;
}

ResolvedPath ResolveDosPath(const std::string& dosName) {
  const DrivePath at = DrivePathOf(dosName);
  ResolvedPath out;
  if (at.source) out = at.source->HostPath(at.parts);
  else out.code = kInvalidDrive;
  out.drive = at.drive;
  return out;
}

std::unique_ptr<VolumeFile> OpenDriveFile(const std::string& dosName, int& code) {
  const DrivePath at = DrivePathOf(dosName);
  code = kInvalidDrive;
  return at.source ? at.source->OpenFile(at.parts, code) : nullptr;
}

std::string ProgramArgument(const std::string& dosName, ProgramCopies& copies) {
  const DrivePath at = DrivePathOf(dosName);
  // A copy goes under the name as written.
  const std::string written = WithoutRealNames(dosName);
  const std::string name(SplitDosPath(written).FileName());
  const std::string host = at.source ? at.source->ProgramPath(at.parts, name, copies) : std::string();
  return host.empty() ? written : host;
}

std::unique_ptr<VolumeReader> OpenVolumeAt(const std::string& dosPath, int& code) {
  const DrivePath at = DrivePathOf(dosPath);
  code = kInvalidDrive;
  return at.source ? at.source->OpenVolume(at.parts, code) : nullptr;
}

void MapDrive(const DriveMapping& mapping) {
  const int i = Index(mapping.letter);
  if (i < 0) return;
  DriveMapping made = mapping;
  made.path = NormalPath(mapping.path);
  sources[i] = MakeDriveSource(made);
  currentParts[i].clear();
}

void MapDrive(char letter, const std::string& hostDir) { MapDrive({letter, "directory", hostDir, 0}); }

void MapImageDrive(char letter, const std::string& imageFile, int partition) {
  MapDrive({letter, "image", imageFile, partition});
}

void MapChangerDrive(char letter, const std::string& hostDir) { MapDrive({letter, "changer", hostDir, 0}); }

bool DriveChangerSlot(char letter, ChangerSlot& slot) {
  DriveSource* source = SourceOfDrive(letter);
  return source && source->Slot(slot);
}

void ChangerInsertNext(char letter) {
  if (DriveSource* source = SourceOfDrive(letter)) source->InsertNext();
}

void ClearDriveMap() {
  for (auto& source : sources) source.reset();
  for (auto& parts : currentParts) parts.clear();
  currentDrive = 'C';
  ForgetDirectoryNames();
}

bool DriveMapped(char letter) { return SourceOfDrive(letter) != nullptr; }

char CurrentDriveLetter() { return currentDrive; }

int SelectDrive(char letter) {
  const int i = Index(letter);
  DriveSource* source = SourceAt(i);
  if (!source) return kInvalidDrive;
  if (int code = source->Select(currentParts[i])) return code;
  currentDrive = Upper(letter);
  FollowWithProcess();
  return 0;
}

std::string CurrentDirectory(char letter) {
  char drive = letter == 0 ? currentDrive : Upper(letter);
  int i = Index(drive);
  if (i < 0) return std::string(1, drive) + ":\\";
  if (DriveSource* source = SourceAt(i)) source->NameParts(currentParts[i]);
  return DosPathText(drive, currentParts[i]);
}

void ChangeDirectory(const std::string& dosPath) {
  if (IoPending() || dosPath.empty()) return;
  char drive = 0;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  DriveSource* source = SplitDosName(dosPath, drive, parts, namedDrive) ? SourceOfDrive(drive) : nullptr;
  if (!source) {
    SetIoResult(kInvalidDrive);
    return;
  }
  std::vector<PathPart> found;
  if (int code = source->FindDirectory(parts, found)) {
    SetIoResult(code);
    return;
  }
  currentParts[Index(drive)] = found;
  if (namedDrive) currentDrive = drive;
  if (drive == currentDrive) FollowWithProcess();
}

void InitCurrentDirectories() {
  for (auto& parts : currentParts) parts.clear();
  char cwdBuffer[PATH_MAX];
  std::string cwd = getcwd(cwdBuffer, sizeof cwdBuffer) ? cwdBuffer : "";
  char best = 0;
  std::string bestRoot;
  for (int i = 0; i < 26 && !cwd.empty(); ++i) {
    DriveSource* source = SourceAt(i);
    const std::string dir = source ? source->HostDirectory() : std::string();
    if (dir.empty()) continue;
    std::string root = RealPath(dir);
    if (root.empty()) continue;
    bool holds = root == "/" || cwd == root || (cwd.compare(0, root.size(), root) == 0 && cwd[root.size()] == '/');
    if (holds && (best == 0 || root.size() > bestRoot.size())) {
      best = static_cast<char>('A' + i);
      bestRoot = root;
    }
  }
  if (best == 0) {
    currentDrive = 'C';
    if (!DriveMapped('C'))
      for (int i = 0; i < 26; ++i)
        if (SourceAt(i)) {
          currentDrive = static_cast<char>('A' + i);
          break;
        }
    return;
  }
  currentDrive = best;
  // The parts of the working directory below the root, by their host names: they are named
  // when a DOS path is first asked for, so starting costs the same wherever the program starts.
  std::string rest = cwd.substr(bestRoot == "/" ? 1 : bestRoot.size());
  std::vector<PathPart> parts;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string host = rest.substr(start, end - start);
    start = end + 1;
    if (!host.empty()) parts.push_back({host, std::string()});
  }
  currentParts[best - 'A'] = parts;
}

std::string FullDosPath(const std::string& dosName) {
  char drive = 0;
  std::vector<PathPart> parts;
  bool namedDrive = false;
  if (!SplitDosName(dosName, drive, parts, namedDrive)) return DosUpper(dosName);
  const int index = Index(drive);
  if (DriveSource* source = SourceAt(index)) source->NameParts(currentParts[index]);
  // The parts of the current directory again, named this time.
  SplitDosName(dosName, drive, parts, namedDrive);
  for (auto& part : parts) part.dos = DosUpper(part.dos);
  return DosPathText(drive, parts);
}

std::string HostPathOf(const std::string& dosName, int& code) {
  ResolvedPath path = ResolveDosPath(dosName);
  code = path.code;
  return path.code == 0 ? path.host : std::string();
}

bool HostFor(const std::string& dosName, std::string& host, bool* exists) {
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) {
    SetIoResult(path.code);
    return false;
  }
  host = path.host;
  if (exists) *exists = path.exists;
  return true;
}

bool ReadDriveLabel(char letter, std::string& label) {
  label.clear();
  DriveSource* source = SourceOfDrive(letter);
  return source && source->ReadLabel(label) && KeepToLabelRule(label);
}

bool WriteDriveLabel(char letter, const std::string& label) {
  if (IoPending()) return false;
  DriveSource* source = SourceOfDrive(letter);
  const int code = source ? source->WriteLabel(label) : kInvalidDrive;
  if (code != 0) SetIoResult(code);
  return code == 0;
}

int64_t DriveFreeBytes(char letter) {
  DriveSource* source = SourceOfDrive(letter);
  return source ? source->FreeBytes() : -1;
}
