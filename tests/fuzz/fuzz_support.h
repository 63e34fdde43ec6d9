#pragma once
// What the fuzz targets share: a scratch directory made once, host files written and read back
// in it, the directory mapped as a drive with a fresh run state before each input, and
// typed-ahead keys so that every box an input may show (the archive readers') returns at once.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"

namespace fuzz {

// A new scratch directory named after the target, memory-backed when /dev/shm is there (the
// catalogue writer flushes every file to its medium). It goes when the run ends normally (a
// time limit or a run count); a run that stops on a finding leaves it for a look.
inline std::string MakeScratchDir(const std::string& target) {
  static std::string made;
  for (const char* base : {"/dev/shm", "/tmp"}) {
    std::string pattern = std::string(base) + "/dorvane-fuzz-" + target + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      if (made.empty()) {
        made = pattern;
        std::atexit([] {
          std::error_code ignored;
          std::filesystem::remove_all(made, ignored);
        });
      }
      return pattern;
    }
  }
  std::abort();
}

inline void WriteHostFile(const std::string& dir, const std::string& name, const uint8_t* data,
                          size_t size) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadHostFile(const std::string& dir, const std::string& name) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Before each input: no pending code, only `letter` mapped (to dir) and current, the heap
// budget and the built-in settings.
inline void FreshDrive(char letter, const std::string& dir, int64_t heapBudget) {
  DiscardIoResult();
  ClearDriveMap();
  MapDrive(letter, dir);
  ChangeDirectory(std::string(1, letter) + ":\\");
  DiscardIoResult();
  HeapSetBudget(heapBudget);
  settings = Settings();
}

// Enter typed ahead `count` times: each box waiting for a key takes one.
inline void EntersTypedAhead(int count) {
  auto source = std::make_unique<ScriptKeySource>();
  for (int i = 0; i < count; ++i) source->Add(keys::kEnter, true);
  TheKeyboard().SetSource(std::move(source));
}

}  // namespace fuzz
