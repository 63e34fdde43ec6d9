#pragma once
// Making the source a mapping names, from the table of drive_sources.cpp. Used by the drive map
// (not for the logic).
#include <memory>

#include "platform/drives/drive_source.h"

// The source mapping.source names, reading mapping.path (absolute); null for a name no source
// has.
std::unique_ptr<DriveSource> MakeDriveSource(const DriveMapping& mapping);
