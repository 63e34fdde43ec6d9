// Starting and ending a run: terminal or headless, and the one restore path.
#include "platform/run/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/drives/drives.h"
#include "platform/run/heap.h"
#include "platform/run/printer.h"
#include "platform/run/signals.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal.h"

namespace {
PlatformOptions activeOptions;
bool dumpWritten = false;
bool runFailed = false;

// Opens a file named on the command line without ever blocking (a FIFO with nobody at its
// other end would hold the start for ever) and keeps it only when it is a regular file: a
// directory, a FIFO or a device is refused with the reason.
int OpenRegularFile(const std::string& path, int flags, std::string& why) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    why = errno == ENXIO ? "not a regular file" : std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    close(fd);
    return -1;
  }
  // Back to ordinary blocking writes and reads: a regular file never waits anyway.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// False (with a message on stderr) when the screen could not be written whole.
bool WriteDump() {
  if (dumpWritten || activeOptions.dumpScreenFile.empty()) return true;
  dumpWritten = true;
  const std::string& path = activeOptions.dumpScreenFile;
  std::string why;
  int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
  bool written = fd >= 0 && WriteAll(fd, TheScreen().DumpUtf8());
  if (fd >= 0 && !written) why = std::strerror(errno);
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    why = std::strerror(errno);
  }
  if (!written) std::fprintf(stderr, "cannot write the screen to %s: %s\n", path.c_str(), why.c_str());
  return written;
}

// A headless run ends when the program waits for a key the script does not have.
void KeysRanOut() { PlatformExit(0); }

// A run without keys that waits for one has met a question nobody can answer.
void NoKeysToWaitFor() {
  std::fputs("dorvane: stopped: the run waited for a key and reads none\n", stderr);
  PlatformExit(1);
}

std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// The keys file whole, when it is a regular file of at most kMaxKeysFileBytes.
bool ReadKeysFile(const std::string& keysFile, std::string& text, std::string& error) {
  std::string why;
  int fd = OpenRegularFile(keysFile, O_RDONLY, why);
  if (fd < 0) {
    error = "cannot read the keys file " + keysFile + ": " + why;
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxKeysFileBytes) {
    close(fd);
    error = "the keys file " + keysFile + " is larger than " + std::to_string(kMaxKeysFileBytes >> 20) + " MiB";
    return false;
  }
  text.clear();
  char block[65536];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "cannot read the keys file " + keysFile + ": " + std::strerror(errno);
      break;
    }
    if (got == 0) break;
    // The limit is held while reading too: the file may grow after its size was looked at.
    if (text.size() + static_cast<size_t>(got) > kMaxKeysFileBytes) {
      error = "the keys file " + keysFile + " is larger than " + std::to_string(kMaxKeysFileBytes >> 20) + " MiB";
      break;
    }
    text.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return error.empty();
}

bool StartHeadless(const std::string& keysFile, std::string& error) {
  std::string text;
  if (!ReadKeysFile(keysFile, text, error)) return false;
  auto script = std::make_unique<ScriptKeySource>();
  std::string message;
  if (!script->Load(text, message)) {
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

// The drive map, the heap and the printer as the options say.
void MapOptionDrives() {
  ClearDriveMap();
  bool driveC = false;
  for (const DriveMapping& mapping : activeOptions.drives) {
    MapDrive(mapping);
    driveC = driveC || mapping.letter == 'C';
  }
  // C: is the whole host file system unless the command line maps it elsewhere.
  if (!driveC) MapDrive('C', "/");
  HeapSetBudget(activeOptions.heapBytes);
  SetPrinterTarget(activeOptions.printer);
}
}  // namespace

void PlatformStartBatch(const PlatformOptions& options) {
  activeOptions = options;
  dumpWritten = false;
  runFailed = false;
  InstallSignalHandlers();
  MapOptionDrives();
  TheKeyboard().SetSource(std::make_unique<ScriptKeySource>());
  TheKeyboard().SetExhaustedHook(NoKeysToWaitFor);
  InitCurrentDirectories();
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool PlatformStart(const PlatformOptions& options, std::string& error, bool* badOption) {
  if (badOption) *badOption = false;
  activeOptions = options;
  dumpWritten = false;
  runFailed = false;
  // File names given on the command line are host paths relative to where the program started.
  if (!activeOptions.dumpScreenFile.empty()) activeOptions.dumpScreenFile = AbsoluteHostPath(activeOptions.dumpScreenFile);
  if (!activeOptions.keysFile.empty()) activeOptions.keysFile = AbsoluteHostPath(activeOptions.keysFile);
  // A dump that cannot be written is found out now, not after a whole run that seemed to succeed.
  if (!activeOptions.dumpScreenFile.empty()) {
    std::string why;
    int fd = OpenRegularFile(activeOptions.dumpScreenFile, O_WRONLY | O_CREAT | O_APPEND, why);
    if (fd < 0) {
      error = "cannot write the screen dump " + activeOptions.dumpScreenFile + ": " + why;
      if (badOption) *badOption = true;
      return false;
    }
    close(fd);
  }
  // From here on a signal puts the terminal back and removes the scratch files, in either run.
  InstallSignalHandlers();
  MapOptionDrives();

  if (!activeOptions.keysFile.empty()) {
    if (!StartHeadless(activeOptions.keysFile, error)) {
      if (badOption) *badOption = true;
      return false;
    }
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

bool PlatformShutdown() {
  PrinterEndJob();
  TerminalRestore();
  RemoveScratchPaths();
  return WriteDump();
}

void NoteRunFailure() { runFailed = true; }
int RunExitCode(int code) { return code == 0 && runFailed ? 1 : code; }

void PlatformExit(int code) {
  // A run whose screen dump was asked for and not written has not done what it was told.
  if (!PlatformShutdown() && code == 0) code = 1;
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(RunExitCode(code));
}

const PlatformOptions& ActiveOptions() { return activeOptions; }
