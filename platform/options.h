#pragma once
// The command line: file names (as on DOS) and the platform's own "--" options.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/heap.h"

struct PlatformOptions {
  std::vector<std::pair<char, std::string>> drives;  // --drive X=DIR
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
