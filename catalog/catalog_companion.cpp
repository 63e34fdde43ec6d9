#include "catalog/catalog_companion.h"

#include "catalog/catalog.h"
#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "catalog/real_names.h"

namespace {

// A listing (a child of a volume) has no name of its own: its path is its comment.
bool IsListing(const CatalogNode& node) {
  return node.parent && node.parent->parent && !node.parent->parent->parent;
}

}  // namespace

std::string BackupCompanionName(const std::string& dosName) {
  const std::string companion = CompanionName(dosName);
  const std::string backup = BackupName(dosName);
  if (companion.empty() || SameFile(backup, dosName)) return std::string();
  const std::string name = CompanionName(backup);
  if (name.empty() || SameFile(name, dosName) || SameFile(name, companion)) return std::string();
  return name;
}

void WriteCompanionOf(DataFile& file, const std::string& catalogName, const FileDigest& digest,
                      const std::vector<NodeAtLine>& named) {
  CompanionHead head;
  head.catalogName = catalogName.substr(FileNameStart(catalogName));
  head.catalogBytes = digest.Size();
  head.catalogHash = digest.Hash();
  head.names = named.size();
  size_t next = 0;
  WriteCompanionText(file, head, [&](uint32_t& line, std::string_view& name) {
    if (next == named.size()) return false;
    line = named[next].line;
    name = real_names::Of(node_storage::At(named[next].node));
    ++next;
    return true;
  });
}

RealNamesRead UseCompanion(const std::string& companionName, uint64_t bytes, uint64_t hash,
                           const std::vector<NodeAtLine>& nodes) {
  CompanionReader reader;
  if (!reader.Open(companionName)) {
    switch (reader.GetState()) {
      case CompanionReader::State::kMissing: return RealNamesRead::kNone;
      case CompanionReader::State::kUnreadable: return RealNamesRead::kUnreadable;
      default: return RealNamesRead::kDamaged;
    }
  }
  if (reader.Head().catalogBytes != bytes || reader.Head().catalogHash != hash) return RealNamesRead::kChanged;
  size_t at = 0;
  bool fits = true;
  uint32_t line = 0;
  std::string_view name;
  while (reader.Next(line, name)) {
    while (at < nodes.size() && nodes[at].line < line) ++at;
    CatalogNode* node = at < nodes.size() && nodes[at].line == line ? node_storage::At(nodes[at].node) : nullptr;
    if (!node || IsListing(*node)) {
      fits = false;
      break;
    }
    // A name that is the 8.3 name itself is no real name.
    if (name != node->name.View()) real_names::Set(node, name);
  }
  if (fits && reader.GetState() == CompanionReader::State::kWhole) return RealNamesRead::kUsed;
  // None of it is used: the names given so far are taken away again.
  for (size_t i = 0; i <= at && i < nodes.size(); ++i) real_names::Forget(node_storage::At(nodes[i].node));
  return reader.GetState() == CompanionReader::State::kUnreadable ? RealNamesRead::kUnreadable : RealNamesRead::kDamaged;
}
