#pragma once
// Which archive reader a file name goes to, under the archive-reading switch of the settings.
#include <string>

// The archive reader a file name goes to; kArchiveNone when archive reading is off.
enum ArchiveKindValue : int {
  kArchiveNone = 0,
  kArchiveArc = 1,  // also PAK files
  kArchiveZip = 2,
  kArchiveLzh = 3,
  kArchiveZoo = 4,
  kArchiveArj = 5,  // recognised and counted, not read
};
int ArchiveKind(const std::string& name);
