#pragma once
// The formats an image file may hold, one row each in medium_formats.cpp: which file name
// extensions each is known by and what opens it. Shared by the drives of images (not for the
// logic).
#include <memory>
#include <string>

#include "platform/drives/medium.h"

// Opens the image file at hostPath as a medium, in the format its extension names (a file no
// format names is read by what tells a file system by its bytes). partition: 0 for the file
// system at the start of the image, else the first FAT partition of its partition table; N for
// the Nth partition. Null with 152 when the file holds nothing readable, 158 when its root
// directory cannot be read.
std::shared_ptr<Medium> OpenMedium(const std::string& hostPath, int partition, int& code);
// Whether a file name has the extension of an image format (what a changer takes), in any case.
bool IsImageFileName(const std::string& name);
