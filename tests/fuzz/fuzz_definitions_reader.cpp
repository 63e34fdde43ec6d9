// Fuzz target: any bytes as a definitions file. Reading must never crash, must leave the
// settings usable, and writing what was read and reading it again must reach a fixed point
// (the second written file equals the first).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/drives.h"
#include "platform/io_result.h"
#include "shell/definitions_file.h"
#include "shell/settings.h"

namespace {

std::string hostDir;

void Setup() {
  if (!hostDir.empty()) return;
  char pattern[] = "/tmp/dorvane-fuzz-defs-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) std::abort();
  hostDir = made;
  MapDrive('C', hostDir);
}

void WriteHostFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(hostDir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadHostFile(const std::string& name) {
  std::ifstream in(hostDir + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  IoResult();
  settings = Settings();
  WriteHostFile("IN.DEF", data, size);
  ReadDefinitions("C:\\IN.DEF");
  IoResult();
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
  const std::string first = ReadHostFile("ONE.DEF");
  settings = Settings();
  ReadDefinitions("C:\\ONE.DEF");
  WriteDefinitions("C:\\ONE.DEF");
  if (IoResult() != 0 || ReadHostFile("ONE.DEF") != first) std::abort();
  return 0;
}
