#include "catalog/catalog_companion.h"

#include <algorithm>
#include <system_error>

#include "catalog/catalog.h"
#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "catalog/real_names.h"
#include "platform/run/worker.h"
#include "platform/text/dos_path.h"

namespace {

// What a companion that could not be opened (or whose head is damaged) comes to.
RealNamesRead NotOpened(const CompanionReader& reader) {
  switch (reader.GetState()) {
    case CompanionReader::State::kMissing: return RealNamesRead::kNone;
    case CompanionReader::State::kUnreadable: return RealNamesRead::kUnreadable;
    default: return RealNamesRead::kDamaged;
  }
}

// What a companion that was not used whole comes to, by how its reading ended.
RealNamesRead NotUsed(const CompanionReader& reader) {
  return reader.GetState() == CompanionReader::State::kUnreadable ? RealNamesRead::kUnreadable : RealNamesRead::kDamaged;
}

bool NamesFile(const CompanionHead& head, uint64_t bytes, uint64_t hash) {
  return head.catalogBytes == bytes && head.catalogHash == hash;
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
  if (!reader.Open(companionName)) return NotOpened(reader);
  if (!NamesFile(reader.Head(), bytes, hash)) return RealNamesRead::kChanged;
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
  return NotUsed(reader);
}

// ---- CompanionParse ----

CompanionParse::CompanionParse(const std::string& companionName) : name_(companionName) {
  opened_ = reader_.Open(companionName);
  if (!opened_ || !reader_.ReadsAlone()) return;
  reader_.CloseWhenGone();
  try {
    worker_ = std::make_unique<Worker>([this] { Gather(); });
  } catch (const std::system_error&) {
    worker_.reset();  // no thread to be had: Use reads the names itself
  }
}

CompanionParse::~CompanionParse() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_) worker_->Join();
}

void CompanionParse::Gather() {
  // Room as UseCompanion asks of the store for a companion it uses (one of no more names than
  // the catalogue has nodes): its names take no more than the file, each line at least 4 bytes.
  batch_.Reserve(std::min<uint64_t>(reader_.Head().names, reader_.FileBytes() / 4), reader_.FileBytes());
  uint32_t line = 0;
  std::string_view name;
  while (!stop_.load(std::memory_order_relaxed) && reader_.Next(line, name)) {
    if (!batch_.Add(line, name)) {
      overflow_ = true;
      return;
    }
  }
}

bool CompanionParse::Renumber(const std::vector<NodeAtLine>& nodes) {
  size_t at = 0;
  for (size_t i = 0; i < batch_.Size(); ++i) {
    const uint32_t line = batch_.Number(i);
    while (at < nodes.size() && nodes[at].line < line) ++at;
    // A line of no node that may have a real name (a comment, a listing's) makes the whole
    // companion one of another catalogue.
    if (at == nodes.size() || nodes[at].line != line) return false;
    batch_.Renumber(i, nodes[at].node);
  }
  return true;
}

RealNamesRead CompanionParse::Use(uint64_t bytes, uint64_t hash, const std::vector<NodeAtLine>& nodes) {
  if (!opened_) return NotOpened(reader_);
  if (!worker_) return UseCompanion(name_, bytes, hash, nodes);
  const bool sameFile = NamesFile(reader_.Head(), bytes, hash);
  // The names of another catalogue are not read to their end.
  if (!sameFile) stop_.store(true, std::memory_order_relaxed);
  const bool gathered = worker_->Join();
  if (!sameFile) return RealNamesRead::kChanged;
  if (!gathered || overflow_) {
    batch_.Clear();
    return UseCompanion(name_, bytes, hash, nodes);
  }
  // Names up to the end or the damage, each on a node of the tree: then the end decides.
  if (!Renumber(nodes)) return RealNamesRead::kDamaged;
  if (reader_.GetState() != CompanionReader::State::kWhole) return NotUsed(reader_);
  real_names::Take(batch_);
  return RealNamesRead::kUsed;
}
