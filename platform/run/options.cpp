// Parsing the command line into file names and platform options.
#include "platform/run/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/drives/medium_formats.h"
#include "platform/text/cp437.h"

namespace {
// The value of an option: "--opt=VALUE" or the next argument. False when there is none.
bool TakeValue(const std::string& arg, const std::string& name, int argc, char** argv, int& i, std::string& value) {
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= argc) return false;
  value = argv[++i];
  return true;
}

bool ParseBytes(const std::string& text, int64_t& bytes) {
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  bytes = value;
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectoryPath(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool Readable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Why an image named for a drive is refused: a regular file (or FILE of FILE@N) that cannot be
// read, or a name with an image file's extension that is no regular file. Empty when it may be
// mapped; any other name that is no file is a directory, which may be missing (a medium not
// mounted is a drive that is not ready).
std::string ImageRefusal(const std::string& target) {
  std::vector<std::string> files{target};
  const size_t at = target.rfind('@');
  if (at != std::string::npos && at > 0) files.push_back(target.substr(0, at));
  for (const std::string& file : files) {
    if (IsDirectoryPath(file)) return std::string();
    if (IsRegularFile(file)) return Readable(file) ? std::string() : "--drive: cannot read the image \"" + file + "\"";
    if (IsImageFileName(file))
      return Exists(file) ? "--drive: \"" + file + "\" is no image file" : "--drive: there is no image \"" + file + "\"";
  }
  return std::string();
}

std::string AbsolutePath(const std::string& path, bool& ok) {
  std::error_code ec;
  std::string out = std::filesystem::absolute(path, ec).lexically_normal().string();
  ok = !ec && !out.empty();
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// A letter given twice: the last one counts, whatever it was mapped to before.
void ForgetLetter(PlatformOptions& options, char letter) {
  for (auto it = options.drives.begin(); it != options.drives.end();) {
    it = it->letter == letter ? options.drives.erase(it) : it + 1;
  }
}

// FILE@N of an image: the Nth partition (1 to 128) of the disk image FILE. False with a message
// when FILE is an image file but what follows "@" is no such number; when no image file is
// named that way, partition stays -1.
bool SplitPartition(const std::string& value, std::string& file, int& partition, std::string& error) {
  partition = -1;
  const size_t at = value.rfind('@');
  if (at == std::string::npos || at == 0) return true;
  file = value.substr(0, at);
  if (!IsRegularFile(file)) return true;
  const std::string number = value.substr(at + 1);
  int n = 0;
  for (char c : number) {
    if (c < '0' || c > '9' || n > 128) {
      n = -1;
      break;
    }
    n = n * 10 + (c - '0');
  }
  if (number.empty() || n < 1 || n > 128) {
    error = "--drive: a partition of " + file + " is @1 to @128, not \"@" + number + "\"";
    return false;
  }
  partition = n;
  return true;
}
}  // namespace

bool ParseOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.rfind("--", 0) != 0) {
      options.fileArgs.push_back(arg);
      continue;
    }
    std::string name = arg.substr(0, arg.find('='));
    std::string value;
    if (name == "--help" || name == "--version") {
      if (name != arg) {
        error = name + " takes no value";
        return false;
      }
      (name == "--help" ? options.help : options.version) = true;
      continue;
    }
    if (name != "--drive" && name != "--changer" && name != "--heap" && name != "--printer" && name != "--keys" &&
        name != "--dump-screen") {
      error = "unknown option " + name + " (try --help)";
      return false;
    }
    if (!TakeValue(arg, name, argc, argv, i, value)) {
      error = name + " needs a value";
      return false;
    }
    if (name == "--drive") {
      // X=DIR: a drive letter, "=", and a host directory (made absolute; it need not exist yet,
      // a missing one is a drive that is not ready).
      if (value.size() < 3 || !std::isalpha(static_cast<unsigned char>(value[0])) || value[1] != '=') {
        error = "--drive needs X=DIR with a drive letter and a directory, not \"" + value + "\"";
        return false;
      }
      char letter = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(value[0])));
      const std::string target = value.substr(2);
      error = ImageRefusal(target);
      if (!error.empty()) return false;
      // A regular file is a disk image (FILE@N a partition of it); anything else a directory.
      std::string file = target;
      int partition = 0;
      if (!IsRegularFile(target) && !SplitPartition(target, file, partition, error)) return false;
      if (IsRegularFile(target) || partition > 0) {
        bool ok = false;
        const std::string path = AbsolutePath(file, ok);
        ForgetLetter(options, letter);
        options.drives.push_back({letter, "image", path, partition < 0 ? 0 : partition});
        continue;
      }
      bool ok = false;
      std::string dir = AbsolutePath(target, ok);
      if (!ok) {
        error = "--drive: cannot use the directory \"" + target + "\"";
        return false;
      }
      ForgetLetter(options, letter);
      options.drives.push_back({letter, "directory", dir, 0});
    } else if (name == "--changer") {
      // X=DIR: a directory of image files, which must be there and hold at least one.
      if (value.size() < 3 || !std::isalpha(static_cast<unsigned char>(value[0])) || value[1] != '=') {
        error = "--changer needs X=DIR with a drive letter and a directory of images, not \"" + value + "\"";
        return false;
      }
      char letter = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(value[0])));
      bool ok = false;
      const std::string dir = AbsolutePath(value.substr(2), ok);
      if (!ok || !IsDirectoryPath(dir)) {
        error = "--changer: \"" + value.substr(2) + "\" is no directory";
        return false;
      }
      ForgetLetter(options, letter);
      options.drives.push_back({letter, "changer", dir, 0});
    } else if (name == "--heap") {
      int64_t bytes = 0;
      if (!ParseBytes(value, bytes)) {
        error = "--heap needs a number of bytes, not \"" + value + "\"";
        return false;
      }
      options.heapBytes = bytes;
    } else if (name == "--printer") {
      if (value.empty() || value == "|") {
        error = "--printer needs a file, a device or |command";
        return false;
      }
      options.printer = value;
    } else if (name == "--keys") {
      if (value.empty()) {
        error = "--keys needs a file name";
        return false;
      }
      options.keysFile = value;
    } else {
      if (value.empty()) {
        error = "--dump-screen needs a file name";
        return false;
      }
      options.dumpScreenFile = value;
    }
  }
  // The screen is written when the keys run out: there is no such moment with a terminal.
  if (!options.dumpScreenFile.empty() && options.keysFile.empty() && !options.help && !options.version) {
    error = "--dump-screen needs --keys FILE: the screen is written when the keys run out";
    return false;
  }
  return true;
}

std::string UsageText(const std::string& programName) {
  return "Usage: " + programName +
         " [options] [FILE...]\n"
         "Arguments are file names, as on DOS (a .DEF file names the definitions file).\n"
         "Options:\n"
         "  --drive X=DIR      drive letter X is the host directory DIR (repeatable; default C: = /)\n"
         "  --drive X=IMAGE    drive letter X is the file system inside a disk or CD image, read-only\n"
         "                     (FAT12/16/32, ISO 9660, VHD, VMDK; IMAGE@N: its Nth partition)\n"
         "  --changer X=DIR    drive letter X holds the image files of DIR one at a time, in name\n"
         "                     order; each read of the drive takes the next\n"
         "  --heap BYTES       size of the emulated free heap (default 1073741824)\n"
         "  --printer TARGET   LPT1: a file or device path, or |command (default |lp)\n"
         "  --keys FILE        headless run: key words read from FILE, no terminal used\n"
         "  --dump-screen FILE with --keys: write the 80x25 screen to FILE when the keys run out\n"
         "  --help             show this text\n"
         "  --version          show the version\n";
}
