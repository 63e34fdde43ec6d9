// The table of drive sources, keyed by what a mapping names: a new source is one file of its
// own and one row here (a new format of image file is a row of medium_formats.cpp instead).
#include "platform/drives/drive_sources.h"

// Each source's maker, in the source's own file.
std::unique_ptr<DriveSource> MakeHostDirectorySource(const DriveMapping& mapping);
std::unique_ptr<DriveSource> MakeImageSource(const DriveMapping& mapping);
std::unique_ptr<DriveSource> MakeChangerSource(const DriveMapping& mapping);

namespace {

struct SourceKind {
  const char* name;
  std::unique_ptr<DriveSource> (*make)(const DriveMapping& mapping);
};

const SourceKind kSources[] = {
    {"directory", MakeHostDirectorySource},
    {"image", MakeImageSource},
    {"changer", MakeChangerSource},
};

}  // namespace

std::unique_ptr<DriveSource> MakeDriveSource(const DriveMapping& mapping) {
  for (const SourceKind& kind : kSources)
    if (mapping.source == kind.name) return kind.make(mapping);
  return nullptr;
}
