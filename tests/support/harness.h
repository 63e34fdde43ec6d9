#pragma once
// Shared test support: a fresh platform state, a scripted keyboard that fails the test when it
// runs out of keys, temporary directories mapped as drives, and screen checks.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"

// Thrown when a screen under test waits for a key and the script has none left.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the screen waited for a key and the script had none left") {}
};

// Resets screen, keyboard (an empty script), heap budget, settings, pending I/O result, drive
// map, and the run state of every layer the test program links; returns the script to fill.
ScriptKeySource& FreshPlatform(int64_t heapBytes = 67108864);
ScriptKeySource& Keys();

// A temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes a file (parent directories created).
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// Sets a file's modification time to a local date and time; a failure fails the test.
void SetLocalTime(const std::filesystem::path& file, int year, int month, int day, int hour,
                  int minute, int second);

// Text of a screen row from column col, count characters (UTF-8).
std::string ScreenText(int col, int row, int count);
uint8_t ScreenAttr(int col, int row);
std::string SourceDir();
