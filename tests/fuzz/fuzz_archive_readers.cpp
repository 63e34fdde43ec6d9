// Fuzz target: any bytes as an archive file, given to all four archive readers in a directory
// mapped as a drive, under a small heap budget. No reader may crash, read out of bounds or loop;
// the members each may add are bounded by the budget, and freeing the volume gives every
// charged byte back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/data_file.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "scan/archives/archive_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
// Changing the drive's directory moves the process too; libFuzzer reads its corpus by the
// paths it was given, so every run ends back where the fuzzer started.
std::string startDir;
// Enough for the listing node and a few dozen members above the 5000-byte reserve.
constexpr int64_t kBudget = 5000 + 2 * kNodeHeapBytes + 2000;

void Setup() {
  if (!hostDir.empty()) return;
  hostDir = fuzz::MakeScratchDir("arc");
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) std::abort();
  startDir = here;
}

void Catalogue(void (*reader)(CatalogNode*, const std::string&, CatalogNode*, DataFile&), bool masks) {
  const int64_t before = HeapFree();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("FUZZ:");
  CatalogNode* entry = AllocateNode();
  entry->name.Set("ARCHIVE.DAT");
  settings.includeOn = masks;
  DataFile archive;
  archive.Assign(entry->Name());
  archive.ResetReadOnly();
  reader(volume, "\\DIR", entry, archive);
  DiscardIoResult();
  size_t members = 0;
  for (CatalogNode* l = volume->child; l != nullptr; l = l->next) {
    if (l->next != nullptr) std::abort();  // one archive, one listing node
    for (CatalogNode* m = l->child; m != nullptr; m = m->next) {
      if (m->name.length > 12 || IsRemoved(*m)) std::abort();
      for (uint8_t i = 0; i < m->name.length; ++i) {
        const char c = m->name.text[i];
        if (c == '\r' || c == '\n' || c == '\x1A') std::abort();
      }
      ++members;
    }
  }
  if (static_cast<int64_t>(members) * kNodeHeapBytes > kBudget) std::abort();
  FreeSubtree(volume);
  ReleaseNode(entry);
  if (HeapFree() != before) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FreshDrive('D', hostDir, kBudget);
  // The memory box waits for a key: one typed ahead lets every box return at once.
  fuzz::EntersTypedAhead(1);
  fuzz::WriteHostFile(hostDir, "ARCHIVE.DAT", data, size);
  const bool masks = size > 0 && (data[0] & 1);
  for (auto reader : {ReadZipDirectory, ReadArcDirectory, ReadLzhDirectory, ReadZooDirectory})
    Catalogue(reader, masks);
  if (chdir(startDir.c_str()) != 0) std::abort();
  return 0;
}
