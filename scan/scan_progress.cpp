/*
 * Writes the two progress rows and flushes them at a limited rate: the Show functions place text
 * on the screen, which a later FlushScanProgress brings to the terminal.
 */
#include "scan/scan_progress.h"

#include <chrono>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "platform/text/text.h"
#include "ui/palette.h"

std::function<void()> scanProgressHook;

namespace {
constexpr int kLabelCol = 13;
constexpr int kValueCol = 24;
constexpr int kDirectoryRow = 15;
constexpr int kVolumeRow = 16;
constexpr int kPathWidth = 43;
}  // namespace

void ShowScanLabels() {
  TheScreen().WriteString(kLabelCol, kVolumeRow, "Volume   : ", WindowAttr());
  TheScreen().WriteString(kLabelCol, kDirectoryRow, "Directory: ", WindowAttr());
}

void ShowScanVolume(const std::string& name) {
  TheScreen().WriteString(kValueCol, kVolumeRow, name.empty() ? "<no volume label>" : name, WindowAttr());
}

void ShowScanDirectory(const std::string& path) {
  TheScreen().WriteString(kValueCol, kDirectoryRow, PadRight(path, kPathWidth), WindowAttr());
}

void FlushScanProgress(bool force) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  // After a flush at 0 ms, a call at 60 ms does nothing and one at 130 ms flushes; a forced flush
  // also restarts the interval.
  if (force || now - last > std::chrono::milliseconds(100)) {
    last = now;
    FlushScreen();
    if (scanProgressHook) scanProgressHook();
  }
}
