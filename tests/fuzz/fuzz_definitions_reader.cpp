// Fuzz target: any bytes as a definitions file. Reading must never crash, must leave the
// settings usable, and writing what was read and reading it again must reach a fixed point
// (the second written file equals the first).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;

void Setup() {
  if (!hostDir.empty()) return;
  hostDir = fuzz::MakeScratchDir("defs");
  MapDrive('C', hostDir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  DiscardIoResult();
  settings = Settings();
  fuzz::WriteHostFile(hostDir, "IN.DEF", data, size);
  ReadDefinitions("C:\\IN.DEF");
  DiscardIoResult();
  if (settings.currentCategory < 1 || settings.currentCategory > 24) std::abort();
  if (settings.numberingMethod < 1 || settings.numberingMethod > 3) std::abort();
  if (settings.printerSetup[0] > 20) std::abort();
  for (const auto& name : settings.categories)
    if (name.size() != 10) std::abort();

  WriteDefinitions("C:\\ONE.DEF");
  if (IoResult() != 0) std::abort();
  settings = Settings();
  ReadDefinitions("C:\\ONE.DEF");
  if (IoResult() != 0) std::abort();
  WriteDefinitions("C:\\ONE.DEF");
  const std::string first = fuzz::ReadHostFile(hostDir, "ONE.DEF");
  settings = Settings();
  ReadDefinitions("C:\\ONE.DEF");
  WriteDefinitions("C:\\ONE.DEF");
  if (IoResult() != 0 || fuzz::ReadHostFile(hostDir, "ONE.DEF") != first) std::abort();
  return 0;
}
