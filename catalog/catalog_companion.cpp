#include "catalog/catalog_companion.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "catalog/real_names.h"
#include "platform/text/dos_path.h"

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
  head.catalogName = std::string(SplitDosPath(catalogName).FileName());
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
  // The names take no more room than the file that holds them.
  real_names::Reserve(std::min<uint64_t>(reader.Head().names, nodes.size()), reader.FileBytes());
  size_t at = 0;
  bool fits = true;
  uint32_t line = 0;
  std::string_view name;
  while (reader.Next(line, name)) {
    while (at < nodes.size() && nodes[at].line < line) ++at;
    // A line of no node that may have a real name (a comment, a listing's) makes the whole
    // companion one of another catalogue.
    CatalogNode* node = at < nodes.size() && nodes[at].line == line ? node_storage::At(nodes[at].node) : nullptr;
    if (!node) {
      fits = false;
      break;
    }
    real_names::Set(node, name);
  }
  if (fits && reader.GetState() == CompanionReader::State::kWhole) return RealNamesRead::kUsed;
  // None of it is used: the names given so far are taken away again.
  for (size_t i = 0; i <= at && i < nodes.size(); ++i) real_names::Forget(node_storage::At(nodes[i].node));
  return reader.GetState() == CompanionReader::State::kUnreadable ? RealNamesRead::kUnreadable : RealNamesRead::kDamaged;
}
