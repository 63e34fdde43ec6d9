#pragma once
// Which archive reader a file name goes to, under the archive-reading switch of the settings.
#include <string>

#include "catalog/archive_kinds.h"

// The kind of the first extension the name holds, in the scan's order of the table of
// archive kinds; kArchiveNone when it holds none or archive reading is off.
int ArchiveKind(const std::string& name);
