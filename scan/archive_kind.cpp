#include "scan/archive_kind.h"

#include "platform/run/settings.h"

int ArchiveKind(const std::string& name) {
  if (!settings.archiveRead) return kArchiveNone;
  static const struct {
    const char* extension;
    int kind;
  } kinds[] = {{".ARC", kArchiveArc}, {".ARJ", kArchiveArj}, {".ZIP", kArchiveZip},
               {".LZH", kArchiveLzh}, {".ZOO", kArchiveZoo}, {".PAK", kArchiveArc}};
  for (const auto& k : kinds) {
    if (name.find(k.extension) != std::string::npos) return k.kind;
  }
  return kArchiveNone;
}
