#pragma once
// The disk inside a VHD or VMDK file, unpacked by the libraries made for them, as the bytes of
// an image. The file is opened for reading only; whatever the libraries allocated goes with the
// object, also when the file turns out to be no container or a damaged one. Used by the disk
// images (not for the logic).
#include <memory>
#include <string>

#include "platform/drives/disk_image.h"

// The containers a file may be named as.
enum class Container { kNone, kVhd, kVmdk };

// The container the file's extension names (.VHD, .VMDK in any case), else kNone.
Container ContainerNamed(const std::string& path);

// The disk inside the container file at path; null when the library cannot open it as one or
// it holds no bytes.
std::unique_ptr<ImageBytes> OpenContainer(const std::string& path, Container container);
