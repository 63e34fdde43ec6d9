#include "scan/archive_kind.h"

#include "platform/run/settings.h"

int ArchiveKind(const std::string& name) {
  if (!settings.archiveRead) return kArchiveNone;
  for (const ArchiveKindRow* row : ArchiveKindsInScanOrder())
    if (row->HeldBy(name)) return row->kind;
  return kArchiveNone;
}
