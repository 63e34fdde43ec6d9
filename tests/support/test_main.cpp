/*
 * Supplies the support that the tests share and the main that runs them. FreshPlatform puts
 * process-wide state back to its start and installs a new scripted keyboard, and Keys hands out
 * that same script, so Keys needs an earlier FreshPlatform call; main makes the first one before
 * the tests run. A script reference from one call must not be used after the next, which replaces
 * the source behind it. The other helpers give tests real temporary files, file times, screen
 * contents and the source directory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "support/harness.h"
#ifdef DORVANE_HAS_UI
#include "ui/ui_state.h"
#endif
#ifdef DORVANE_HAS_CATALOG
#include "catalog/catalog.h"
#endif
#ifdef DORVANE_HAS_SCAN
#include "scan/scan_state.h"
#endif
#ifdef DORVANE_HAS_BROWSER
#include "browser/browser_state.h"
#endif
#ifdef DORVANE_HAS_REPORT
#include "report/report_state.h"
#endif
#ifdef DORVANE_HAS_SHELL
#include "shell/main_screen.h"
#endif

namespace {
ScriptKeySource* script = nullptr;
// Runs when a read finds the script empty. The exception unwinds out of the screen code that is
// waiting, so a test with too few keys fails instead of hanging.
[[noreturn]] void ThrowExhausted() { throw KeysExhausted(); }
}  // namespace

ScriptKeySource& FreshPlatform(int64_t heapBytes) {
  TheScreen() = Screen();
  auto source = std::make_unique<ScriptKeySource>();
  // The raw pointer is taken before the move, because source is null afterwards; it does not own
  // the script.
  script = source.get();
  TheKeyboard().SetSource(std::move(source));
  TheKeyboard().SetExhaustedHook(ThrowExhausted);
  HeapSetBudget(heapBytes);
  ResetSettings();
  DiscardIoResult();
  ClearFaults();
  ClearDriveMap();
  // The run state of each layer this test program links, as the program's start-up resets it.
#ifdef DORVANE_HAS_UI
  ResetUiRunState();
#endif
#ifdef DORVANE_HAS_CATALOG
  ResetCatalogRunState();
#endif
#ifdef DORVANE_HAS_SCAN
  ResetScanRunState();
#endif
#ifdef DORVANE_HAS_BROWSER
  ResetBrowserRunState();
#endif
#ifdef DORVANE_HAS_REPORT
  ResetReportRunState();
#endif
#ifdef DORVANE_HAS_SHELL
  ResetShellRunState();
#endif
  return *script;
}

ScriptKeySource& Keys() { return *script; }

TempDir::TempDir() {
  std::random_device rd;
  // The process id keeps test programs running side by side apart, and the random number does so
  // for several directories within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("dorvane-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only fixtures are made writable again so they can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  // With ec a failed removal is not thrown out of the destructor, and nothing reads ec, so
  // leftovers do not fail a test.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  auto full = path_ / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ScreenText(int col, int row, int count) { return TheScreen().Text(col, row, count); }

void SetLocalTime(const std::filesystem::path& file, int year, int month, int day, int hour,
                  int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  const timespec times[2] = {{t, 0}, {t, 0}};
  if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) ADD_FAILURE() << "cannot set the time of " << file;
}

uint8_t ScreenAttr(int col, int row) { return TheScreen().Get(col, row).attr; }

std::string SourceDir() {
  // The environment variable wins over the path compiled in as the macro of the same name.
  const char* dir = std::getenv("DORVANE_SOURCE_DIR");
  return dir ? dir : DORVANE_SOURCE_DIR;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  FreshPlatform();
  return RUN_ALL_TESTS();
}
