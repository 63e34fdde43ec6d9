#include "browser/external_tools.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "browser/disk_path.h"
#include "browser/library_members.h"
#include "browser/scratch_visit.h"
#include "browser/target_drive.h"
#include "browser/tool_commands.h"
#include "catalog/real_names.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/files/real_name_parts.h"
#include "platform/run/heap.h"
#include "platform/run/run_command.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/palette.h"
#include "ui/saved_area.h"
#include "ui/screen_helpers.h"

namespace {

constexpr uint8_t kWhiteOnBlack = 15;
constexpr uint8_t kLightRedOnBlack = 0x0C;
// The environment copy a shell is given, beyond the environment itself: room to align it.
constexpr int64_t kEnvironmentSlack = 31;
constexpr size_t kMaxPrompt = 255;

bool ScreenSaveFits() { return HeapFree() > SavedArea::HeapBytes(1, 1, kScreenCols, kScreenRows); }

// The kit's clear in the text colour on a black background, which the tools' own output is
// written over.
void ClearOnBlack(int top, int bottom) {
  TextAttr = static_cast<uint8_t>(TextAttr & 0x8F);
  TheScreen().Fill(1, top, kScreenCols, bottom, ' ', TextAttr);
  TheScreen().GotoXY(1, 1);
}

void BlankPromptLine(int width) { TheScreen().WriteString(3, 20, std::string(width, ' '), ScreenAttr()); }

StoredNameFinder storedNameFinder = nullptr;

// The file name in the directory as one DOS path (no directory: the name alone).
std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory + (directory.back() == '\\' ? "" : "\\") + name;
}

// Extracts the member of the archive into the scratch directory and shows it there; the status
// of the last command run. A member the archive does not hold, one that would not lie inside
// the scratch directory, and one that did not appear there as a regular file of its own are
// not shown and count as not extracted (fileError). What the tool made goes with the scratch
// directory.
int ViewMember(ScratchVisit& scratch, const std::string& archive, const std::string& catalogued,
               const CatalogNode* entry, int& fileError) {
  const std::vector<ToolCommand> probe = ExtractCommands(archive, catalogued);
  // The archive file itself names no archive above it: nothing to extract, the file is shown.
  if (probe.empty()) return RunTool(ViewerCommand(Joined(archive, catalogued), true));
  std::string member = catalogued;
  if (entry && !StoredMemberName(archive, *entry, member)) {
    fileError = kFileNotFound;
    return 0;
  }
  int status = 0;
  for (const ToolCommand& command : ExtractCommands(archive, member)) status = RunTool(command);
  const std::string made = MemberStaysInside(member) ? scratch.RegularFileMade(member) : std::string();
  if (!made.empty()) return RunTool(ViewerCommand(made, false));
  fileError = kFileNotFound;
  // A plain name of which nothing at all appeared is still asked of the viewer, as the DOS
  // program asked it: it finds nothing there.
  if (IsPlainMemberName(member) && !scratch.Holds(member)) status = RunTool(ViewerCommand(scratch.PathOf(member), true));
  return status;
}

// The failure of <SPACE>: a status with its text, or a pending file error with the advice.
void ReportViewFailure(int status, int fileError) {
  if (status != 0) {
    ClearOnBlack(1, 20);
    NoticeBox(RunStatusText(status));
    WaitKey();
    return;
  }
  if (!IoErrorBox(fileError != 0 ? fileError : IoResult())) return;
  TextAttr = kWhiteOnBlack;
  TheScreen().WriteString(13, 13, "Make Sure Your Path and File Names of Your Utilities are", kWhiteOnBlack);
  TheScreen().WriteString(13, 14, "correct and that the file you want to read is correct.  ", kWhiteOnBlack);
  WriteCentred(16, "PRESS ANY KEY TO CONTINUE");
  HideCursor();
  WaitKey();
}

// vieW of an archive of today: its listing, made by the library, into the listing file of the
// scratch directory and shown; an archive the library cannot open or read is not an archive.
void ListThroughLibrary(const std::string& name, ScratchVisit& scratch, SavedArea& screen) {
  ClearOnBlack(1, kScreenRows);
  if (!scratch.Enter()) {
    IoErrorBox();  // no scratch directory to list into
    screen.Restore();
    return;
  }
  if (WriteLibraryListing(name, kListingFile) != 0) {
    screen.Restore();
    NotArchiveBox();
    return;
  }
  const int status = RunTool(ViewerCommand(scratch.PathOf(kListingFile), true));
  EraseFile(kListingFile);
  if (status != 0) {
    ClearOnBlack(1, 20);
    NoticeBox(RunStatusText(status));
  }
  screen.Restore();
}

// The drive prompt of <SPACE> and vieW; true when the user accepted a letter.
bool PromptDrive(KeyWord& key) {
  key = TargetDrivePrompt(kToolDrivePrompt);
  return key == keys::kEnter;
}

// What <SPACE> shows, with the screen saved and cleared around it and the scratch directory
// of the visit: show runs the tools and gives the status of the last one, or a pending file
// error; the failure is then reported and the screen put back as it was.
void ShowFromScratch(const std::function<int(ScratchVisit& scratch, int& fileError)>& show) {
  if (!ScreenSaveFits()) return;
  SavedArea screen(1, 1, kScreenCols, kScreenRows);
  const uint8_t textAttr = TextAttr;
  ScratchVisit scratch;
  ClearOnBlack(1, 20);
  int fileError = 0;
  const int status = show(scratch, fileError);
  ReportViewFailure(status, fileError);
  scratch.Leave();
  screen.Restore();
  TextAttr = textAttr;
  HideCursor();
  BlankPromptLine(34);
}

// <SPACE> on the file name in the directory: a member when the name holds an archive's
// extension, else the file itself.
void View(const std::string& directory, const std::string& name, const CatalogNode* entry) {
  ShowFromScratch([&](ScratchVisit& scratch, int& fileError) {
    const std::string whole = Joined(directory, name);
    if (!HoldsArchiveExtension(WithoutRealNames(whole))) return RunTool(ViewerCommand(whole, true));
    return scratch.Enter() ? ViewMember(scratch, directory, name, entry, fileError) : 0;
  });
}

}  // namespace

void WriteCentred(int row, const std::string& text) {
  Screen& screen = TheScreen();
  screen.Fill(1, row, kScreenCols, row, ' ', TextAttr);
  const int width = static_cast<int>(text.size() / 2) + 40;
  screen.WriteString(1 + std::max(0, width - static_cast<int>(text.size())), row, text, TextAttr);
  screen.GotoXY(1, row);
}

void ViewEntry(const std::string& name) {
  // A name with no "\" names a file of the drive's current directory, "A:README.TXT".
  if (name.find('\\') == std::string::npos) View("", name, nullptr);
  else View(DirectoryPart(name), FileNamePart(name), nullptr);
}

void ViewEntryIn(const std::string& directory, const std::string& name, const CatalogNode* entry) {
  View(directory, name, entry);
}

void SetStoredNameFinder(StoredNameFinder finder) { storedNameFinder = finder; }

bool StoredMemberName(const std::string& archive, const CatalogNode& entry, std::string& stored) {
  stored = std::string(real_names::Of(&entry));
  if (!stored.empty()) return true;
  if (storedNameFinder && storedNameFinder(archive, entry, stored)) return !stored.empty();
  stored = entry.Name();
  return true;
}

void ListArchive(const std::string& name, bool floppy) {
  if (!ScreenSaveFits()) return;
  SavedArea screen(1, 1, kScreenCols, kScreenRows);
  // The menu frame, for a notice that the list could not be made: it stands in the frame, as
  // the notices of <SPACE> do.
  const std::vector<Cell> frame = TheScreen().SaveRect(1, 21, kScreenCols, kScreenRows);
  const uint8_t textAttr = TextAttr;
  ScratchVisit scratch;
  ClearOnBlack(1, kScreenRows);
  ToolCommand list;
  if (!HoldsArchiveExtension(FileNamePart(WithoutRealNames(name)))) {
    screen.Restore();
    NotArchiveBox();
  } else if (ListedByLibrary(name)) {
    ListThroughLibrary(name, scratch, screen);
  } else if (!ListCommand(name, floppy, list)) {
    NotArchiveBox();
    screen.Restore();
  } else {
    ClearOnBlack(1, kScreenRows);
    if (scratch.Enter()) {
      // A listing that could not be made would leave the viewer nothing to show, and the viewer
      // says so only where the user cannot see it: the status is shown instead.
      int status = RunTool(list);
      if (status == 0) status = RunTool(ViewerCommand(scratch.PathOf(kListingFile), true));
      EraseFile(kListingFile);
      if (status != 0) {
        ClearOnBlack(1, 20);
        TheScreen().RestoreRect(1, 21, kScreenCols, kScreenRows, frame);
        NoticeBox(RunStatusText(status));
      }
    } else {
      IoErrorBox();  // no scratch directory to list into
    }
    screen.Restore();
  }
  scratch.Leave();
  TextAttr = textAttr;
  BlankPromptLine(36);
  HideCursor();
}

int RunWithPrompt(const std::string& prompt) {
  const std::string given = prompt.substr(0, kMaxPrompt);
  const int64_t old = static_cast<int64_t>(EnvironmentValue("PROMPT").size());
  const int64_t size =
      EnvironmentBytes() + std::max<int64_t>(0, static_cast<int64_t>(given.size()) - old) + kEnvironmentSlack;
  if (HeapFree() < size) return -6;
  HeapCharge(size);
  const int status = RunInteractiveShell(given);
  HeapRelease(size);
  return status;
}

void DosShell() {
  if (!ScreenSaveFits()) return;
  SavedArea screen(1, 1, kScreenCols, kScreenRows);
  const uint8_t textAttr = TextAttr;
  ClearScreen(TextAttr);
  NormalCursor();
  TheScreen().WriteString(25, 1, " Type \"EXIT\" To Return To Dorvane ", kLightRedOnBlack);
  RunWithPrompt(EnvironmentValue("PROMPT") + "[Dorvane] ");
  screen.Restore();
  TextAttr = textAttr;
  HideCursor();
}

void ViewLibraryMember(const LibraryMemberPlace& place) {
  ShowFromScratch([&](ScratchVisit& scratch, int& fileError) {
    const std::string& member = place.inside.back();
    if (!scratch.Enter()) return 0;
    fileError = ExtractLibraryMember(place, member);
    if (fileError != 0) return 0;
    const int status = RunTool(ViewerCommand(scratch.PathOf(member), true));
    EraseFile(member);
    return status;
  });
}

void ViewCommand(BrowserLevel& level, KeyWord& key) {
  const CatalogNode& entry = *HighlightedEntry(level);
  if (!PromptDrive(key)) return;
  // A member of an archive of today: the library extracts it, no utility is run.
  LibraryMemberPlace place;
  if (FindLibraryMember(entry, settings.targetDrive, place)) {
    ViewLibraryMember(place);
    return;
  }
  // The directory as the drive names it, and the entry's name as the catalogue keeps it (a
  // member's may hold a "\" of its own, DOCS\READ.ME, or a ":"); the directories on the way,
  // the archive of a member and a file of the disk itself by the real names the catalogue keeps.
  const std::string directory = settings.targetDrive + ":" + LocatedDirectoryOf(entry);
  const std::string located = LocatedFileName(settings.targetDrive, entry);
  ViewEntryIn(directory.back() == ':' ? directory + "\\" : directory, located.substr(directory.size() + 1), &entry);
}

void ListArchiveCommand(BrowserLevel& level, KeyWord& key) {
  const CatalogNode& entry = *HighlightedEntry(level);
  if (!PromptDrive(key)) return;
  const std::string& letter = settings.targetDrive;
  ListArchive(LocatedFileName(letter, entry), letter == "A" || letter == "B");
}
