#include "browser/library_members.h"

#include <cstdio>

#include "browser/disk_path.h"
#include "browser/tool_commands.h"
#include "catalog/archive_kinds.h"
#include "catalog/catalog.h"
#include "platform/archives/library_archive.h"
#include "platform/archives/member_tree.h"
#include "platform/files/data_file.h"
#include "platform/files/io_result.h"
#include "platform/files/real_name_parts.h"
#include "platform/run/clock.h"

namespace {

bool OfLibraryKind(std::string_view name) {
  const ArchiveKindRow* row = ScannedArchiveKind(name);
  return row && row->ReadByLibrary();
}

// The parts of a listing path after its volume ("\DIR\X.7Z\DOCS": DIR, X.7Z, DOCS).
std::vector<std::string> PartsAfterVolume(std::string_view path, size_t colon) {
  std::vector<std::string> parts;
  size_t start = colon + 1;
  while (start < path.size()) {
    if (path[start] == '\\') {
      ++start;
      continue;
    }
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    parts.emplace_back(path.substr(start, end - start));
    start = end;
  }
  return parts;
}

// The file entry named name in listing (a directory of that name does not count); null when none.
const CatalogNode* FileIn(const CatalogNode* listing, const std::string& name) {
  for (const CatalogNode* p = listing ? listing->child : nullptr; p; p = p->next)
    if (p->name.View() == name && !(p->attr & attrs::kDirectory)) return p;
  return nullptr;
}

// Reads the members of the archive (a DOS path); kNotArchive when it cannot be opened.
LibraryEnd ReadMembers(const std::string& archiveName, std::vector<LibraryMember>& members, int& openCode) {
  DataFile archive;
  archive.Assign(archiveName);
  archive.ResetReadOnly();
  if ((openCode = IoResult()) != 0) return LibraryEnd::kNotArchive;
  return ListLibraryArchive(archive, [&](const LibraryMember& m) {
    members.push_back(m);
    return true;
  });
}

// Writes text into a file named name in the current directory, replacing it whole: its code.
int WriteWhole(const std::string& name, const std::string& text) {
  DataFile out;
  out.RewriteScratch(name, false);
  if (const int code = IoResult()) return code;
  out.BlockWrite(text.data(), text.size());
  if (const int code = IoResult()) {
    out.DiscardScratch();
    DiscardIoResult();
    return code;
  }
  out.CommitScratch();
  return IoResult();
}

// A stored name as a line of the listing can show it: each control character a "?".
std::string Shown(std::string_view name) {
  std::string out(name);
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  return out;
}

std::string DateAndTime(int64_t mtime) {
  const DateTime t = UnpackDateTime(PackHostTime(static_cast<time_t>(mtime)));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d  %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

}  // namespace

bool FindLibraryMember(const CatalogNode& entry, std::string_view driveLetter, LibraryMemberPlace& place) {
  const std::string_view path = ListingPathOf(entry);
  const size_t colon = VolumeColonOf(path);
  if (colon == std::string_view::npos) return false;
  const std::vector<std::string> parts = PartsAfterVolume(path, colon);
  // The innermost archive of today on the way down: a folder inside one may well be named as
  // an archive, and so may a directory of the disk.
  for (size_t k = parts.size(); k-- > 0;) {
    if (!OfLibraryKind(parts[k])) continue;
    std::string holder(path.substr(0, colon + 1));
    for (size_t i = 0; i < k; ++i) holder += "\\" + parts[i];
    const CatalogNode* file = FileIn(FindByPath(holder), parts[k]);
    if (!file) continue;
    // The archive's file as a drive names it, by the real names the catalogue keeps on the way.
    place.archive = LocatedFileName(driveLetter, *file);
    place.inside.assign(parts.begin() + static_cast<std::ptrdiff_t>(k) + 1, parts.end());
    place.inside.push_back(entry.Name());
    return true;
  }
  return false;
}

int ExtractLibraryMember(const LibraryMemberPlace& place, const std::string& name) {
  if (!IsPlainMemberName(name)) return kFileNotFound;
  std::vector<LibraryMember> members;
  int code = 0;
  if (ReadMembers(place.archive, members, code) == LibraryEnd::kNotArchive) return code ? code : kFileNotFound;
  const int64_t index = MemberAt(BuildMemberTree(members), place.inside);
  // Only a file of the member's own bytes is ever shown: a link could name anything.
  if (index < 0 || members[static_cast<size_t>(index)].type != LibraryMember::Type::kFile) return kFileNotFound;

  DataFile archive;
  archive.Assign(place.archive);
  archive.ResetReadOnly();
  if ((code = IoResult()) != 0) return code;
  DataFile out;
  out.RewriteScratch(name, false);
  if ((code = IoResult()) != 0) return code;
  if ((code = CopyLibraryMember(archive, static_cast<size_t>(index), out)) != 0) {
    out.DiscardScratch();
    DiscardIoResult();
    return code;
  }
  out.CommitScratch();
  return IoResult();
}

bool ListedByLibrary(std::string_view name) {
  const ArchiveKindRow* row = ArchiveKindOfFile(name);
  return row && row->ReadByLibrary();
}

int WriteLibraryListing(const std::string& archive, const std::string& name) {
  std::vector<LibraryMember> members;
  int code = 0;
  const LibraryEnd end = ReadMembers(archive, members, code);
  if (end == LibraryEnd::kNotArchive) return kFileNotFound;
  return WriteWhole(name, LibraryListingText(WithoutRealNames(archive), members, end));
}

std::string LibraryListingText(const std::string& archive, const std::vector<LibraryMember>& members, LibraryEnd end) {
  std::string text = "Archive: " + archive + "\n\n";
  text += "   Date       Time             Size  Name\n";
  text += "----------  --------  ------------  ----\n";
  uint64_t bytes = 0;
  size_t files = 0, folders = 0;
  for (const LibraryMember& m : members) {
    const bool folder = m.type == LibraryMember::Type::kDirectory;
    char size[16];
    if (folder) {
      std::snprintf(size, sizeof size, "%12s", "<DIR>");
      ++folders;
    } else {
      std::snprintf(size, sizeof size, "%12lld", static_cast<long long>(m.size));
      bytes += static_cast<uint64_t>(m.size);
      ++files;
    }
    text += DateAndTime(m.mtime) + "  " + size + "  " + Shown(m.path);
    if (!m.linkTarget.empty()) text += (m.type == LibraryMember::Type::kHardlink ? " link to " : " -> ") + Shown(m.linkTarget);
    if (m.encrypted) text += "  (encrypted)";
    text += "\n";
  }
  char total[160];
  std::snprintf(total, sizeof total, "----------  --------  ------------  ----\n%34llu  %zu file%s, %zu folder%s\n",
                static_cast<unsigned long long>(bytes), files, files == 1 ? "" : "s", folders, folders == 1 ? "" : "s");
  text += total;
  switch (end) {
    case LibraryEnd::kDamaged: text += "\nThe archive is damaged: the members before the damage are listed.\n"; break;
    case LibraryEnd::kEncrypted: text += "\nThe archive is encrypted: the members it shows are listed.\n"; break;
    case LibraryEnd::kTooLarge:
      text += "\nThe archive needs more memory than it may have: the members before that are listed.\n";
      break;
    default: break;
  }
  return text;
}
