/*
 * Reads an archive again to turn a catalogued name back into the stored one: ListerFor picks the
 * reader by extension, the reader hands over the members, and FindStoredMemberName collects those
 * of equal catalogued name before choosing among them.
 */
#include "scan/stored_member_names.h"

#include <vector>

#include "catalog/archive_kinds.h"
#include "platform/files/data_file.h"
#include "platform/files/io_result.h"
#include "scan/archives/archive_reader.h"

namespace {

// The reader of the archive's kind by the extensions of its file name, in the scan's order.
ArchiveMemberLister ListerFor(const std::string& archive) {
  const std::string name = archive.substr(archive.rfind('\\') == std::string::npos ? 0 : archive.rfind('\\') + 1);
  for (const ArchiveKindRow* row : ArchiveKindsInScanOrder())
    if (row->HeldBy(name)) return ListerOf(row->kind);
  return nullptr;
}

}  // namespace

bool FindStoredMemberName(const std::string& archive, const CatalogNode& member, std::string& stored) {
  stored.clear();
  const ArchiveMemberLister list = ListerFor(archive);
  // A failure still pending would block the file operations below.
  if (!list || IoPending()) return false;
  DataFile file;
  file.Assign(archive);
  file.ResetReadOnly();
  if (IoResult() != 0) return false;
  const std::string name = member.Name();
  std::vector<StoredMember> alike;
  if (!list(file, [&](const StoredMember& m) {
        if (m.catalogued == name) alike.push_back(m);
      }))
    return false;
  for (const StoredMember& m : alike)
    if (m.bytes == member.bytes && m.stamp == member.stamp) {
      stored = m.stored;
      return true;
    }
  // No size and stamp agree, so the first member of that name is taken; with none alike, stored
  // stays empty and the result is still true.
  if (!alike.empty()) stored = alike.front().stored;
  return true;
}
