#pragma once
// The command line: file names (as on DOS) and the platform's own "--" options.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives/drive_source.h"
#include "platform/run/heap.h"

struct PlatformOptions {
  // --drive X=DIR ("directory"), --drive X=FILE[@N] ("image"), --changer X=DIR ("changer"): one
  // mapping a letter, the path absolute, in the order given.
  std::vector<DriveMapping> drives;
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
