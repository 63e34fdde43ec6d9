#include "platform/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace {
PlatformOptions activeOptions;
bool dumpWritten = false;

void WriteDump() {
  if (dumpWritten || activeOptions.dumpScreenFile.empty()) return;
  dumpWritten = true;
  std::ofstream out(activeOptions.dumpScreenFile, std::ios::binary | std::ios::trunc);
  out << TheScreen().DumpUtf8();
  out.close();
  if (!out) std::fprintf(stderr, "cannot write the screen to %s\n", activeOptions.dumpScreenFile.c_str());
}

// A headless run ends when the program waits for a key the script does not have.
void KeysRanOut() { PlatformExit(0); }

std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

bool StartHeadless(const std::string& keysFile, std::string& error) {
  std::ifstream in(keysFile, std::ios::binary);
  if (!in) {
    error = "cannot read the keys file " + keysFile;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto script = std::make_unique<ScriptKeySource>();
  std::string message;
  if (!script->Load(text.str(), message)) {
    error = "keys file " + keysFile + ": " + message;
    return false;
  }
  TheKeyboard().SetSource(std::move(script));
  TheKeyboard().SetExhaustedHook(KeysRanOut);
  // No terminal is read in a headless run: programs started meanwhile read /dev/null.
  int devNull = open("/dev/null", O_RDONLY);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    if (devNull != STDIN_FILENO) close(devNull);
  }
  return true;
}
}  // namespace

bool PlatformStart(const PlatformOptions& options, std::string& error) {
  activeOptions = options;
  dumpWritten = false;
  // File names given on the command line are host paths relative to where the program started.
  if (!activeOptions.dumpScreenFile.empty()) activeOptions.dumpScreenFile = AbsoluteHostPath(activeOptions.dumpScreenFile);
  if (!activeOptions.keysFile.empty()) activeOptions.keysFile = AbsoluteHostPath(activeOptions.keysFile);
  // A dump that cannot be written is found out now, not after a whole run that seemed to succeed.
  if (!activeOptions.dumpScreenFile.empty() && !std::ofstream(activeOptions.dumpScreenFile, std::ios::app)) {
    error = "cannot write the screen dump " + activeOptions.dumpScreenFile;
    return false;
  }

  ClearDriveMap();
  bool driveC = false;
  for (const auto& [letter, dir] : activeOptions.drives) {
    MapDrive(letter, dir);
    driveC = driveC || letter == 'C';
  }
  for (const ImageDriveOption& image : activeOptions.images) {
    if (image.changer) MapChangerDrive(image.letter, image.path);
    else MapImageDrive(image.letter, image.path, image.partition);
    driveC = driveC || image.letter == 'C';
  }
  // C: is the whole host file system unless the command line maps it elsewhere.
  if (!driveC) MapDrive('C', "/");
  HeapSetBudget(activeOptions.heapBytes);
  SetPrinterTarget(activeOptions.printer);

  if (!activeOptions.keysFile.empty()) {
    if (!StartHeadless(activeOptions.keysFile, error)) return false;
    InitCurrentDirectories();
    return true;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal (give --keys FILE for a run without one)";
    return false;
  }
  InitCurrentDirectories();
  return TerminalStart(error);
}

void PlatformShutdown() {
  PrinterEndReport();
  TerminalRestore();
  WriteDump();
}

void PlatformExit(int code) {
  PlatformShutdown();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(code);
}

const PlatformOptions& ActiveOptions() { return activeOptions; }
