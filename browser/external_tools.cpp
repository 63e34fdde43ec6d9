#include "browser/external_tools.h"

#include <algorithm>
#include <cstdint>

#include "browser/disk_path.h"
#include "browser/library_members.h"
#include "browser/scratch_visit.h"
#include "browser/target_drive.h"
#include "browser/tool_commands.h"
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

// Extracts the member into the scratch directory, shows it and erases it; the status of the
// last command run. A member that would not lie inside the scratch directory is not shown and
// counts as not extracted (fileError).
int ViewMember(ScratchVisit& scratch, const std::string& name, int& fileError) {
  const std::string member = FileNamePart(name);
  const std::vector<ToolCommand> extract = ExtractCommands(DirectoryPart(name), member);
  // The archive file itself names no archive above it: nothing to extract, the file is shown.
  if (extract.empty()) return RunTool(ViewerCommand(name, true));
  int status = 0;
  for (const ToolCommand& command : extract) status = RunTool(command);
  if (!MemberStaysInside(member)) {
    fileError = kFileNotFound;
    return status;
  }
  const bool plain = IsPlainMemberName(member);
  status = RunTool(ViewerCommand(plain ? scratch.PathOf(member) : member, plain));
  // Only a plain name is erased; what else a tool made goes with the scratch directory.
  if (plain) EraseFile(member);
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

}  // namespace

void WriteCentred(int row, const std::string& text) {
  Screen& screen = TheScreen();
  screen.Fill(1, row, kScreenCols, row, ' ', TextAttr);
  const int width = static_cast<int>(text.size() / 2) + 40;
  screen.WriteString(1 + std::max(0, width - static_cast<int>(text.size())), row, text, TextAttr);
  screen.GotoXY(1, row);
}

void ViewEntry(const std::string& name) {
  if (!ScreenSaveFits()) return;
  SavedArea screen(1, 1, kScreenCols, kScreenRows);
  const uint8_t textAttr = TextAttr;
  ScratchVisit scratch;
  ClearOnBlack(1, 20);
  int status = 0;
  int fileError = 0;
  if (HoldsArchiveExtension(WithoutRealNames(name))) {
    if (scratch.Enter()) status = ViewMember(scratch, name, fileError);
  } else {
    status = RunTool(ViewerCommand(name, true));
  }
  ReportViewFailure(status, fileError);
  scratch.Leave();
  screen.Restore();
  TextAttr = textAttr;
  HideCursor();
  BlankPromptLine(34);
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
  if (!ScreenSaveFits()) return;
  SavedArea screen(1, 1, kScreenCols, kScreenRows);
  const uint8_t textAttr = TextAttr;
  ScratchVisit scratch;
  ClearOnBlack(1, 20);
  int status = 0;
  int fileError = 0;
  const std::string& member = place.inside.back();
  if (scratch.Enter()) {
    fileError = ExtractLibraryMember(place, member);
    if (fileError == 0) {
      status = RunTool(ViewerCommand(scratch.PathOf(member), true));
      EraseFile(member);
    }
  }
  ReportViewFailure(status, fileError);
  scratch.Leave();
  screen.Restore();
  TextAttr = textAttr;
  HideCursor();
  BlankPromptLine(34);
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
  // The file (or the archive of a member) by the real names the catalogue keeps on the way.
  std::string rest;
  for (const char ch : LocatedFileName("", entry).substr(1))
    if (ch != ':') rest += ch;
  ViewEntry(settings.targetDrive + ":" + rest);
}

void ListArchiveCommand(BrowserLevel& level, KeyWord& key) {
  const CatalogNode& entry = *HighlightedEntry(level);
  if (!PromptDrive(key)) return;
  const std::string& letter = settings.targetDrive;
  ListArchive(LocatedFileName(letter, entry), letter == "A" || letter == "B");
}
