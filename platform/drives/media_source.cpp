// The drive services over a read-only medium: names, search, volume reader, files and refusals.
#include "platform/drives/media_source.h"

#include "platform/drives/medium_formats.h"
#include "platform/drives/program_copies.h"
#include "platform/files/dos_names.h"
#include "platform/files/io_result.h"

namespace {

// Whether the file at path is still the one opened: an image file replaced under the same
// name is another diskette put in the drive.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool IsDirectory(const MediumEntry& entry) { return (entry.attr & attrs::kDirectory) != 0; }

}  // namespace

std::shared_ptr<Medium> MediaSource::Load(const std::string& path, int partition, int& code) {
  code = kDriveNotReady;
  struct stat now {};
  if (stat(path.c_str(), &now) != 0) {
    Eject();
    return nullptr;  // the file has gone: no diskette in the drive
  }
  if (tried_ && !SameFile(now, seen_)) Eject();
  if (!tried_) {
    tried_ = true;
    seen_ = now;
    open_ = OpenMedium(path, partition, openCode_);
  }
  code = open_ ? 0 : openCode_;
  return open_;
}

void MediaSource::Eject() {
  open_.reset();
  tried_ = false;
}

MediaSource::Found MediaSource::Resolve(const std::vector<PathPart>& parts) {
  Found out;
  out.medium = InDrive(out.code);
  if (!out.medium) return out;
  out.entry.id = out.medium->Root();
  out.entry.attr = attrs::kDirectory;
  out.exists = true;
  std::vector<MediumEntry> entries;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    // A part that carries its real name is the entry stored under that name, whatever its 8.3
    // name; any other part is matched by its DOS name.
    const bool byRealName = !parts[i].host.empty() && parts[i].host != parts[i].dos;
    const std::string wanted = DosUpper(parts[i].host.empty() ? parts[i].dos : parts[i].host);
    if (!out.medium->List(out.entry.id, entries)) {
      out.code = kSectorNotFound;
      return out;
    }
    const MediumEntry* found = nullptr;
    for (const MediumEntry& e : entries)
      if (byRealName ? e.longName == parts[i].host : DosUpper(e.name) == wanted) {
        found = &e;
        break;
      }
    if (!found) {
      if (!last || byRealName || !UsableNewName(wanted)) {
        out.code = kPathNotFound;
        return out;
      }
      out.exists = false;
      out.parts.push_back({wanted, wanted});
      out.entry = MediumEntry();
      return out;
    }
    if (!last && !IsDirectory(*found)) {
      out.code = kPathNotFound;
      return out;
    }
    out.entry = *found;
    out.parts.push_back({found->name, found->name});
  }
  return out;
}

int MediaSource::Select(std::vector<PathPart>& current) {
  int code = 0;
  if (!InDrive(code)) return code;
  const Found here = Resolve(current);
  if (here.code != 0 || !IsDirectory(here.entry)) current.clear();
  return 0;
}

bool MediaSource::ReadLabel(std::string& label) {
  int code = 0;
  std::shared_ptr<Medium> medium = InDrive(code);
  return medium && medium->Label(label);
}

int MediaSource::WriteLabel(const std::string&) {
  int code = 0;
  // An empty drive is not ready, a diskette in it is write-protected.
  return InDrive(code) ? kWriteProtected : code;
}

int64_t MediaSource::FreeBytes() {
  int code = 0;
  std::shared_ptr<Medium> medium = InDrive(code);
  return medium ? medium->FreeBytes() : -1;
}

int MediaSource::FindDirectory(const std::vector<PathPart>& parts, std::vector<PathPart>& found) {
  const Found at = Resolve(parts);
  if (at.code != 0) return at.code;
  if (!at.exists || !IsDirectory(at.entry)) return kPathNotFound;
  found = at.parts;
  return 0;
}

bool MediaSource::Search(const std::vector<PathPart>& dir, const std::string& mask, uint8_t attrMask,
                         std::vector<SearchRec>& found) {
  const Found at = Resolve(dir);
  std::vector<MediumEntry> entries;
  if (at.code != 0 || !at.exists || !IsDirectory(at.entry) || !at.medium->List(at.entry.id, entries)) return false;
  // A subdirectory's dot entries carry the directory's own entry.
  if (!at.parts.empty() && (attrMask & attrs::kDirectory) && !mask.empty()) {
    for (const char* dot : {".", ".."}) {
      if (!DosWildcardMatch(mask, dot)) continue;
      SearchRec r;
      r.name = dot;
      r.attr = at.entry.attr;
      r.time = at.entry.time;
      found.push_back(r);
    }
  }
  if (!mask.empty() && attrMask != attrs::kVolumeId) {
    for (MediumEntry& e : entries) {
      if (!DosWildcardMatch(mask, e.name) || !SearchFinds(e.attr, attrMask)) continue;
      SearchRec r;
      r.name = std::move(e.name);
      r.realName = std::move(e.longName);
      r.attr = e.attr;
      r.time = e.time;
      r.size = e.size;
      found.push_back(std::move(r));
    }
  }
  return true;
}

std::unique_ptr<VolumeReader> MediaSource::OpenVolume(const std::vector<PathPart>& dir, int& code) {
  const Found at = Resolve(dir);
  code = at.code;
  if (code != 0) return nullptr;
  if (!at.exists || !IsDirectory(at.entry)) {
    code = kPathNotFound;
    return nullptr;
  }
  return MediumVolumeReader(at.medium, at.entry.id);
}

bool MediaSource::FileExists(const std::vector<PathPart>& parts) {
  const Found at = Resolve(parts);
  return at.code == 0 && at.exists && !IsDirectory(at.entry);
}

std::unique_ptr<VolumeFile> MediaSource::OpenFile(const std::vector<PathPart>& parts, int& code) {
  const Found at = Resolve(parts);
  code = at.code;
  if (code == 0 && !at.exists) code = kFileNotFound;
  if (code == 0 && IsDirectory(at.entry)) code = kAccessDenied;
  std::unique_ptr<VolumeFile> file;
  if (code == 0) file = at.medium->OpenFile(at.entry.id, code);
  if (!file && code == 0) code = kFileNotFound;
  return file;
}

ResolvedPath MediaSource::HostPath(const std::vector<PathPart>&) {
  // A name on a medium has no host path: whatever asks for one would write, or hand the name
  // to a host program, and the medium is never written.
  ResolvedPath out;
  out.code = kWriteProtected;
  return out;
}

std::string MediaSource::ProgramPath(const std::vector<PathPart>& parts, const std::string& name,
                                     ProgramCopies& copies) {
  if (IoPending()) return std::string();
  int code = 0;
  std::unique_ptr<VolumeFile> file = OpenFile(parts, code);
  // A file that cannot be read: the program is told by the name it cannot open.
  return file ? copies.CopyOut(name, *file) : std::string();
}
