/*
 * Proves a companion file against the catalogue's bytes in one full reading, then reads it again
 * to hand out names by node line. Open decides used_, and NameOf gives nothing while it is false.
 * The second reader is opened at the first NameOf and keeps its place between calls, so a name
 * already passed cannot be asked for again.
 */
#include "shell/verbs/companion_names.h"

#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "platform/text/dos_path.h"

CompanionNames::CompanionNames() = default;
CompanionNames::~CompanionNames() = default;

void CompanionNames::Refuse(uint64_t line, const std::string& why) {
  used_ = false;
  problem_ = why;
  problemLine_ = line;
  notice_ = "Real names not used: " + fileName_ + (line == 0 ? "" : " line " + std::to_string(line)) + ": " + why;
}

void CompanionNames::Open(const std::string& catalogDosName, std::string_view catalogBytes,
                          const std::function<void(uint32_t line, std::string_view name)>& seen) {
  used_ = changed_ = false;
  notice_.clear();
  problem_.clear();
  problemLine_ = 0;
  names_.reset();
  pending_ = false;
  dosName_ = CompanionName(catalogDosName);
  fileName_ = std::string(SplitDosPath(dosName_).FileName());
  if (dosName_.empty()) return;
  CompanionReader reader;
  if (!reader.Open(dosName_)) {
    if (reader.GetState() == CompanionReader::State::kUnreadable) Refuse(0, "it cannot be read");
    else if (reader.GetState() == CompanionReader::State::kDamaged) Refuse(reader.DamageLine(), reader.Damage());
    return;  // none: a catalogue of the DOS program
  }
  // The catalogue's bytes hashed as the catalogue reader hashes them while it reads them.
  FileDigest digest;
  digest.Add(catalogBytes.data(), catalogBytes.size());
  bytes_ = digest.Size();
  hash_ = digest.Hash();
  // Compared before the first Next, so a companion of other bytes hands nothing to seen.
  if (reader.Head().catalogBytes != bytes_ || reader.Head().catalogHash != hash_) {
    changed_ = true;
    return Refuse(0, "the catalogue was changed since they were written");
  }
  uint32_t line = 0;
  std::string_view name;
  while (reader.Next(line, name)) {
    if (seen) seen(line, name);
  }
  switch (reader.GetState()) {
    case CompanionReader::State::kWhole: used_ = true; break;
    case CompanionReader::State::kUnreadable: Refuse(0, "it cannot be read"); break;
    // Damage can first show here, after seen has already been given names.
    default: Refuse(reader.DamageLine(), reader.Damage()); break;
  }
}

std::string_view CompanionNames::NameOf(uint64_t line) {
  if (!used_) return std::string_view();
  if (!names_) {
    names_ = std::make_unique<CompanionReader>();
    // Changed between the two readings: no name is given rather than another file's.
    if (!names_->Open(dosName_) || names_->Head().catalogBytes != bytes_ || names_->Head().catalogHash != hash_) {
      used_ = false;
      return std::string_view();
    }
  }
  while (pending_ || names_->Next(pendingLine_, pendingName_)) {
    pending_ = true;
    if (pendingLine_ > line) return std::string_view();
    pending_ = false;
    if (pendingLine_ == line) return pendingName_;
  }
  return std::string_view();
}
