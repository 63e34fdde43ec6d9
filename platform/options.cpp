/*
 * Turns the argument vector into a PlatformOptions in one left-to-right pass. Arguments without a
 * leading "--" are kept as file names; an option is cut at its first '=', checked against the
 * known names and given its value, which may use up the following argument. The first bad argument
 * stops the pass, and fields set before it keep their new values. The usage text is built apart
 * from the parsing, so its defaults must be kept in step with PlatformOptions by hand.
 */
#include "platform/options.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {
// The value of an option: "--opt=VALUE" or the next argument. False when there is none.
bool TakeValue(const std::string& arg, const std::string& name, int argc, char** argv, int& i, std::string& value) {
  // name ends at the first '=' of arg, so "--heap=" gives an empty value here and does not reach
  // for the next argument.
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 >= argc) return false;
  // i is the caller's loop index: moving it on keeps the value from being parsed again. A value
  // may itself start with "--".
  value = argv[++i];
  return true;
}

bool ParseBytes(const std::string& text, int64_t& bytes) {
  // Eighteen digits, at most 999999999999999999, fit in int64_t, so the loop cannot overflow.
  // Leading zeros count towards the 18.
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (char c : text) {
    // Signs, blanks and suffixes are refused, so "-1" and "64K" both fail, and bytes is left
    // untouched.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  bytes = value;
  return true;
}
}  // namespace

bool ParseOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    // "-x" is a file name too, while a bare "--" goes on and is refused as an unknown option.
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
    // Tested before a value is taken, so a mistyped last option is reported as unknown, and the
    // final else below can only be --dump-screen.
    if (name != "--drive" && name != "--heap" && name != "--printer" && name != "--keys" &&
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
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
      std::error_code ec;
      // Normalising is purely textual: "/a/../b/" becomes "/b/" without looking at the disk, and
      // the next step drops the last slash. The root "/" stays.
      std::string dir = std::filesystem::absolute(value.substr(2), ec).lexically_normal().string();
      if (ec || dir.empty()) {
        error = "--drive: cannot use the directory \"" + value.substr(2) + "\"";
        return false;
      }
      if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      // A letter given twice: the last one counts.
      for (auto it = options.drives.begin(); it != options.drives.end();) {
        it = it->first == letter ? options.drives.erase(it) : it + 1;
      }
      options.drives.emplace_back(letter, dir);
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
  return true;
}

std::string UsageText(const std::string& programName) {
  return "Usage: " + programName +
         " [options] [FILE...]\n"
         "Arguments are file names, as on DOS (a .DEF file names the definitions file).\n"
         "Options:\n"
         "  --drive X=DIR      drive letter X is the host directory DIR (repeatable; default C: = /)\n"
         "  --heap BYTES       size of the emulated free heap (default 1073741824)\n"
         "  --printer TARGET   LPT1: a file or device path, or |command (default |lp)\n"
         "  --keys FILE        headless run: key words read from FILE, no terminal used\n"
         "  --dump-screen FILE with --keys: write the 80x25 screen to FILE when the keys run out\n"
         "  --help             show this text\n"
         "  --version          show the version\n";
}
