#pragma once
// The command line: file names (as on DOS) and the platform's own "--" options.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/run/heap.h"

// A drive letter that holds a disk image (--drive X=FILE[@N]) or a changer (--changer X=DIR).
struct ImageDriveOption {
  char letter = 0;
  std::string path;   // the image file, or the changer's directory (absolute)
  int partition = 0;  // @N; 0: the file system at the start, else the first FAT partition
  bool changer = false;
  bool operator==(const ImageDriveOption&) const = default;
};

struct PlatformOptions {
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR
  std::vector<ImageDriveOption> images;               // --drive X=FILE[@N], --changer X=DIR
  int64_t heapBytes = kDefaultHeapBytes;              // --heap BYTES
  std::string printer = "|lp";                        // --printer TARGET
  std::string keysFile;                               // --keys FILE
  std::string dumpScreenFile;                         // --dump-screen FILE
  bool help = false;
  bool version = false;
  std::vector<std::string> fileArgs;                  // everything else, in order
};

// Parses argv; false with a one-line message for an unknown option or a malformed value.
bool ParseOptions(int argc, char** argv, PlatformOptions& options, std::string& error);
std::string UsageText(const std::string& programName);
