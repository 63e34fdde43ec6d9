// Fuzz target: any bytes as the companion file of real names beside a catalogue, either as
// they are or after a head that names that catalogue (its size and hash, which random bytes
// never hit). The catalogue always loads whole; the companion is used all or not at all: when
// it is, every name stands on a node that may have one and the pair writes and reads back to
// the same names; when it is not, no node has a real name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/real_names.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string hostDir;
std::string catalogue;  // the catalogue's bytes
std::string head;       // the first four lines of a companion that names it

CatalogNode* Node(CatalogNode* parent, const std::string& name, const char* comment = nullptr) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = parent == catalog.root ? kVolumeAttr : 32;
  node->SetCategory("NONE");
  if (comment) node->SetComment(comment);
  InsertSorted(node, parent);
  return node;
}

void Setup() {
  if (!hostDir.empty()) return;
  hostDir = fuzz::MakeScratchDir("companion");
  fuzz::FreshDrive('D', hostDir, kDefaultHeapBytes);
  NewCatalog();
  for (const char* volume : {"ONE:", "TWO:"}) {
    CatalogNode* v = Node(catalog.root, volume);
    CatalogNode* listing = Node(v, "", volume);
    Node(listing, "A.TXT", "a comment");
    Node(listing, "B.TXT");
    real_names::Set(v, "volume");
    real_names::Set(Node(listing, "C.TXT"), "c");
  }
  if (!WriteCatalogNodes("D:\\CAT.DAT")) std::abort();
  catalogue = fuzz::ReadHostFile(hostDir, "CAT.DAT");
  const std::string companion = fuzz::ReadHostFile(hostDir, "CAT.LFD");
  size_t end = 0;
  for (int line = 0; line < 4; ++line) end = companion.find('\n', end) + 1;
  head = companion.substr(0, end);
}

// Each real name by its node's volume, listing and 8.3 name; aborts on a name on a listing.
std::map<std::string, std::string> Names() {
  std::map<std::string, std::string> names;
  for (const CatalogNode* v = catalog.root->child; v; v = v->next) {
    if (real_names::Has(v)) names[v->Name()] = real_names::Of(v);
    for (const CatalogNode* l = v->child; l; l = l->next) {
      if (real_names::Has(l)) std::abort();
      for (const CatalogNode* e = l->child; e; e = e->next)
        if (real_names::Has(e)) names[v->Name() + e->Name()] = real_names::Of(e);
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  fuzz::FreshDrive('D', hostDir, kDefaultHeapBytes);
  const bool headed = size > 0 && (data[0] & 1);
  std::string companion = headed ? head : std::string();
  if (size > 0) companion.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::WriteHostFile(hostDir, "CAT.DAT", reinterpret_cast<const uint8_t*>(catalogue.data()), catalogue.size());
  fuzz::WriteHostFile(hostDir, "CAT.LFD", reinterpret_cast<const uint8_t*>(companion.data()), companion.size());
  NewCatalog();
  const CatalogReadResult result = ReadCatalogNodes("D:\\CAT.DAT");
  if (!result || result.ioCode != 0 || result.nodesRead != 10) std::abort();
  const std::map<std::string, std::string> names = Names();
  if (result.realNames != RealNamesRead::kUsed) {
    if (result.realNames == RealNamesRead::kNone || real_names::Count() != 0) std::abort();
    return 0;
  }
  if (names.size() != real_names::Count()) std::abort();
  // Used: written again, the pair reads back to the same names.
  if (!WriteCatalogNodes("D:\\CAT.DAT")) std::abort();
  if (fuzz::ReadHostFile(hostDir, "CAT.DAT") != catalogue) std::abort();
  NewCatalog();
  const CatalogReadResult again = ReadCatalogNodes("D:\\CAT.DAT");
  if (again.realNames != (names.empty() ? RealNamesRead::kNone : RealNamesRead::kUsed) || Names() != names)
    std::abort();
  return 0;
}
