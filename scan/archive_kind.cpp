/*
 * Tests the settings switch first, so no name is scanned while it is off.
 */
#include "scan/archive_kind.h"

#include "platform/run/settings.h"

int ArchiveKind(const std::string& name) {
  if (!settings.archiveRead) return kArchiveNone;
  const ArchiveKindRow* row = ScannedArchiveKind(name);
  // A null row means no extension matched.
  return row ? row->kind : kArchiveNone;
}
