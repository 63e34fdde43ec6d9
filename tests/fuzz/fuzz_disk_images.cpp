// Fuzz target: any bytes as a disk image in a drive, read the whole way the read-disks dialog
// reads one (the label, the free space, every directory, every archive inside), then every
// directory searched and every file read through the DOS services; bytes that begin as a ZIP,
// a VHD or a VMDK go to the reader of that format. Seeds: a small FAT12 diskette and a small
// CD made by mkfs.fat, mtools and xorriso, the diskette zipped by zip (tests/fuzz/seeds). No input
// may crash, hang or grow without bound, the volume must give back every charged byte, and
// the image file is never written.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/data_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "scan/volume_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
std::string startDir;
constexpr int64_t kBudget = 4 << 20;

void Setup() {
  if (!hostDir.empty()) return;
  hostDir = fuzz::MakeScratchDir("image");
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) std::abort();
  startDir = here;
}

// Every directory of the drive searched, every file opened and read to its end (bounded by the
// number of directories, as a damaged image may list a directory inside itself).
void SearchAndRead(const std::string& dir, int depth, int& budget) {
  DirSearch search;
  SearchRec rec;
  std::vector<std::string> subdirs;
  for (bool found = search.FindFirst(dir + "*.*", attrs::kAnyFile, rec); found && budget > 0;
       found = search.FindNext(rec), --budget) {
    if (rec.name == "." || rec.name == "..") continue;
    if (rec.name.size() > 12) std::abort();
    if (rec.attr & attrs::kDirectory) {
      subdirs.push_back(rec.name);
      continue;
    }
    DataFile file;
    file.Assign(dir + rec.name);
    file.ResetReadOnly();
    char buffer[4096];
    while (IoResult() == 0 && file.IsOpen() && file.BlockRead(buffer, sizeof buffer) == sizeof buffer) {
    }
    DiscardIoResult();
    file.Close();
    DiscardIoResult();
  }
  if (depth >= 8) return;
  for (const std::string& sub : subdirs) SearchAndRead(dir + sub + "\\", depth + 1, budget);
}

// The name the image file gets: the extension of the format its first bytes say (a ZIP of a
// diskette, a VHD or VMDK container), so each reader is fed what it reads; else a disk image.
std::string ImageName(const uint8_t* data, size_t size) {
  const std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 21));
  if (head.rfind("PK", 0) == 0) return "DISK.IMZ";
  if (head.rfind("conectix", 0) == 0) return "DISK.VHD";
  if (head.rfind("KDMV", 0) == 0 || head.rfind("# Disk DescriptorFile", 0) == 0) return "DISK.VMDK";
  return "DISK.IMG";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FreshDrive('C', hostDir, kBudget);
  fuzz::EntersTypedAhead(4);
  const std::string name = ImageName(data, size);
  fuzz::WriteHostFile(hostDir, name, data, size);
  MapImageDrive('A', hostDir + "/" + name, size > 0 ? data[size - 1] % 3 : 0);
  settings.archiveRead = true;
  NewCatalog();
  const int64_t before = HeapFree();
  CatalogNode* volume = AllocateNode();
  if (ReadVolume(volume, "A")) {
    if (volume->name.length > 12) std::abort();
  }
  FreeSubtree(volume);
  if (HeapFree() != before) std::abort();
  DiscardIoResult();
  int budget = 2000;
  SearchAndRead("A:\\", 0, budget);
  std::string label;
  ReadDriveLabel('A', label);
  if (label.size() > 11) std::abort();
  DriveFreeBytes('A');
  // Nothing writes: the bytes on the host are the input's.
  if (fuzz::ReadHostFile(hostDir, name) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  DiscardIoResult();
  if (chdir(startDir.c_str()) != 0) std::abort();
  return 0;
}
