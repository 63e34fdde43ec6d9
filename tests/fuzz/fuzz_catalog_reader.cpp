// Fuzz target: any bytes as a catalogue file on a drive, read under a small heap budget. The
// reader may stop with an error or on memory but never crash or read out of bounds; what it
// builds keeps the tree's shape; a tree read cleanly writes, reads and writes again to the
// same bytes; and discarding it gives every charged byte back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "platform/keyboard.h"
#include "shell/settings.h"

namespace {

std::string hostDir;
// Room for a couple of hundred nodes above the reader's 322-byte reserve.
constexpr int64_t kBudget = 322 + 200 * kNodeHeapBytes + 40 * kCommentHeapBytes;

void Setup() {
  if (!hostDir.empty()) return;
  // Memory-backed when possible: every clean input is written twice, each flushed to the medium.
  char pattern[] = "/dev/shm/dorvane-fuzz-cat-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    char fallback[] = "/tmp/dorvane-fuzz-cat-XXXXXX";
    made = mkdtemp(fallback);
    if (made == nullptr) std::abort();
    hostDir = made;
    return;
  }
  hostDir = made;
}

void WriteHostFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(hostDir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadHostFile(const std::string& name) {
  std::ifstream in(hostDir + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every box waits for a key: enough of them for the boxes one read can show.
void KeysForBoxes() {
  auto source = std::make_unique<ScriptKeySource>();
  for (int i = 0; i < 8; ++i) source->Add(0x1C0D, true);
  TheKeyboard().SetSource(std::move(source));
  TheKeyboard().Flush();
}

// Checks links, names and depth; returns the number of nodes.
size_t CheckShape(const CatalogNode* parent, int depth) {
  size_t n = 0;
  for (const CatalogNode* p = parent->child; p != nullptr; p = p->next) {
    if (p->parent != parent || depth > 3 || p->name.length > 12) std::abort();
    if (p->comment != nullptr && p->comment->View().size() > 80) std::abort();
    n += 1 + CheckShape(p, depth + 1);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  IoResult();
  ClearDriveMap();
  MapDrive('D', hostDir);
  ChangeDirectory("D:\\");
  IoResult();
  HeapSetBudget(kBudget);
  settings = Settings();
  KeysForBoxes();
  NewCatalog();
  const int64_t empty = HeapFree();

  WriteHostFile("FUZZ.CAT", data, size);
  if (!ReadCatalogNodes("D:\\FUZZ.CAT")) std::abort();
  if (ReadHostFile("FUZZ.CAT").size() != size) std::abort();
  size_t nodes = CheckShape(catalog.root, 1);
  if (nodes > size / 2 + 1) std::abort();  // every node takes at least a line of its own

  const bool clean = !catalog.catalogIoError && !catalog.memoryLow;
  std::string once;
  if (clean) {
    KeysForBoxes();
    if (!WriteCatalogNodes("D:\\ONE.CAT")) std::abort();
    once = ReadHostFile("ONE.CAT");
  }
  NewCatalog();
  if (HeapFree() != empty) std::abort();
  if (clean) {
    HeapSetBudget(kDefaultHeapBytes);
    NewCatalog();
    const int64_t before = HeapFree();
    if (!ReadCatalogNodes("D:\\ONE.CAT") || catalog.catalogIoError) std::abort();
    if (!WriteCatalogNodes("D:\\TWO.CAT")) std::abort();
    if (ReadHostFile("TWO.CAT") != once) std::abort();
    NewCatalog();
    if (HeapFree() != before) std::abort();
  }
  return 0;
}
