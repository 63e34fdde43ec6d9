#include "ui/failure_boxes.h"

#include <cstdint>

#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

struct IoErrorEntry {
  int code;
  const char* text;
};

// The messages shown for the I/O result codes the file services leave pending.
constexpr IoErrorEntry ioErrorTexts[] = {
    {kFileNotFound, "File not found"},
    {kPathNotFound, "Path not found"},
    {kTooManyOpenFiles, "Too many open files"},
    {kAccessDenied, "Access denied"},
    {kInvalidDrive, "Invalid drive"},
    {kDiskReadError, "Disk read error"},
    {kDiskWriteError, "Disk write error - Disk Full ?"},
    {kBadNumericFormat, "Improper numeric format"},
    {kWriteProtected, "Disk is write protected"},
    {151, "Unknown unit"},
    {kDriveNotReady, "Drive not ready"},
    {153, "Unkown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
};

constexpr int kLowMemoryDisplay = 10000;

std::function<void(const std::string&)> boxReporter;

// True when the message went to the reporter instead of a box.
bool Reported(const std::string& message) {
  if (!boxReporter) return false;
  boxReporter(message);
  return true;
}

}  // namespace

void SetBoxReporter(std::function<void(const std::string& message)> reporter) { boxReporter = std::move(reporter); }

std::string IoErrorText(int code) {
  for (const auto& entry : ioErrorTexts)
    if (entry.code == code) return entry.text;
  return "Unrecognized Error";
}

std::string CentreMessage(const std::string& m) {
  std::string s = m;
  while (s.size() < 77) s = " " + s + " ";
  return s;
}

bool IoErrorBox() { return IoErrorBox(IoResult()); }

bool IoErrorBox(int code) {
  if (code == 0) return false;
  if (Reported(IoErrorText(code))) return true;
  std::string message = UpperCase(CentreMessage(IoErrorText(code)));
  ClearMenuRows();
  WriteHighlighted(2, 22, message);
  WriteHighlighted(27, 23, "Press Any Key To Continue");
  WaitKey();
  return true;
}

void AbortBox(const std::string& message) {
  if (Reported(message)) return;
  ClearMenuRows();
  WriteHighlighted(2, 22, CentreMessage(message));
  WriteHighlighted(13, 23, "Current Operation Was Aborted! Press Anykey To Continue");
  // The key stays in the buffer: the menu that follows acts on it, and several aborts in a
  // row all end on the same key stroke.
  TheKeyboard().WaitUntilKeyWaiting();
}

void MemoryLowBox() { AbortBox("TOO LITTLE MEMORY FOR THIS OPERATION"); }

void NoticeBox(const std::string& message) {
  if (Reported(message)) return;
  ClearMenuRows();
  WriteHighlighted(2, 22, CentreMessage(message));
  WriteHighlighted(14, 23, "Correct And Press Any Key To Continue Operation");
  Keyboard& keyboard = TheKeyboard();
  keyboard.WaitUntilKeyWaiting();
  while (keyboard.KeyWaiting()) keyboard.ReadKey();
}

void NotArchiveBox() {
  NoticeBox("FILE IS NOT AN ARCHIVE OR FILE NOT FOUND");
  TheScreen().WriteString(3, 20, std::string(34, ' '), ScreenAttr());
}

void NoMemoryNotice() { NoticeBox("TOO LITTLE MEMORY FOR THIS OPERATION"); }

void MemoryFreeDisplay() {
  const int64_t freeBytes = HeapFree();
  const uint8_t screenAttr = ScreenAttr();
  TheScreen().WriteString(56, 2, "Memory Free: ", screenAttr);
  // Below the mark the figure blinks light red so the user sees the catalogue is nearly full.
  const uint8_t numberAttr = freeBytes >= kLowMemoryDisplay ? screenAttr : LowMemoryAttr();
  // The trailing blanks wipe the digits of a longer figure shown before.
  TheScreen().WriteString(70, 2, std::to_string(freeBytes) + "    ", numberAttr);
}
