// Fuzz target: any bytes as an archive of today, read the ways the program reads one through
// the archive library: catalogued by the scan's reader (as a 7-Zip, and by the LZH reader,
// which hands an archive of header level 2 or 3 to the library) under a small heap budget, and
// listed, named as a tree and each of its first members copied out as <SPACE> does. Nothing may
// crash, read out of bounds, loop or take more memory than the library's limit; every name
// stays an 8.3 name that cannot break a catalogue line, every listing stays inside the
// archive's own, and freeing the volume gives every charged byte back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/archives/library_archive.h"
#include "platform/archives/member_tree.h"
#include "platform/files/data_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "scan/archives/archive_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
std::string startDir;
// Enough for a few dozen members above the 5000-byte reserve.
constexpr int64_t kBudget = 5000 + 40 * kNodeHeapBytes + 4000;
// Copying out stops after this many members: each may unpack to much more than the input.
constexpr size_t kMembersCopied = 3;

void Setup() {
  if (!hostDir.empty()) return;
  hostDir = fuzz::MakeScratchDir("library");
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) std::abort();
  startDir = here;
}

void CheckName(const CatalogNode* node) {
  if (node->name.length > 12 || IsRemoved(*node)) std::abort();
  for (uint8_t i = 0; i < node->name.length; ++i) {
    const char c = node->name.text[i];
    if (c == '\r' || c == '\n' || c == '\x1A') std::abort();
  }
}

void Catalogue(void (*reader)(CatalogNode*, const std::string&, CatalogNode*, DataFile&)) {
  const int64_t before = HeapFree();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("FUZZ:");
  CatalogNode* entry = AllocateNode();
  entry->name.Set("ARCHIVE.DAT");
  DataFile archive;
  archive.Assign(entry->Name());
  archive.ResetReadOnly();
  reader(volume, "\\DIR", entry, archive);
  DiscardIoResult();
  const std::string top = "\\DIR\\ARCHIVE.DAT";
  for (CatalogNode* l = volume->child; l != nullptr; l = l->next) {
    const std::string path = l->CommentText();
    if (path.compare(0, top.size(), top) != 0 || path.find("\\..") != std::string::npos) std::abort();
    for (CatalogNode* m = l->child; m != nullptr; m = m->next) CheckName(m);
  }
  FreeSubtree(volume);
  ReleaseNode(entry);
  if (HeapFree() != before) std::abort();
}

// Lists, names and copies out as the browser does; the copies go into one scratch file.
void ListAndCopy() {
  DataFile archive;
  archive.Assign("ARCHIVE.DAT");
  archive.ResetReadOnly();
  std::vector<LibraryMember> members;
  ListLibraryArchive(archive, [&](const LibraryMember& m) {
    members.push_back(m);
    return members.size() < 4096;
  });
  if (IoPending()) std::abort();
  const MemberTree tree = BuildMemberTree(members);
  for (const MemberFolder& folder : tree.folders)
    for (const MemberEntry& e : folder.entries)
      if (e.dosName.empty() || e.dosName.size() > 12 || !IsDosName(e.dosName) ||
          (e.folder >= static_cast<int32_t>(tree.folders.size())))
        std::abort();
  size_t copied = 0;
  for (size_t i = 0; i < members.size() && copied < kMembersCopied; ++i) {
    if (members[i].type != LibraryMember::Type::kFile) continue;
    ++copied;
    DataFile out;
    out.Assign("COPY.OUT");
    out.Rewrite();
    CopyLibraryMember(archive, i, out);
    out.Close();
    DiscardIoResult();
  }
  archive.Close();
  DiscardIoResult();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FreshDrive('D', hostDir, kBudget);
  // The memory box waits for a key: one typed ahead lets every box return at once.
  fuzz::EntersTypedAhead(2);
  fuzz::WriteHostFile(hostDir, "ARCHIVE.DAT", data, size);
  Catalogue(Read7zDirectory);
  Catalogue(ReadLzhDirectory);
  ListAndCopy();
  if (chdir(startDir.c_str()) != 0) std::abort();
  return 0;
}
