// The table of medium formats: a new format is one file of its own and one row here.
#include "platform/drives/medium_formats.h"

#include "platform/drives/cd_image.h"
#include "platform/drives/disk_image.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

// Each format's opener, in the format's own file (for the formats not read as disk images).
std::unique_ptr<Medium> OpenZippedImage(const std::string& hostPath, int partition, int& code);

namespace {

struct MediumFormat {
  const char* extensions[16];  // of the files it reads, in lower case
  std::unique_ptr<Medium> (*open)(const std::string& hostPath, int partition, int& code);
  // Tells its format by the bytes, so it reads every file that holds it whatever the file's
  // name (a CD image named .IMG, or named nothing an image is named): asked before the row the
  // name picks, for the file system at the start of the image.
  bool byBytes = false;
};

// The first row is also the reader of a file that no row reads by its name or its bytes: the
// disk image library tells the file system by the bytes.
const MediumFormat kFormats[] = {
    {{"img", "ima", "vfd", "flp", "dsk", "raw", "dd", "vhd", "vmdk"},
     [](const std::string& hostPath, int partition, int& code) -> std::unique_ptr<Medium> {
       return DiskImage::Open(hostPath, partition, code);
     }},
    {{"imz"}, OpenZippedImage},
    {{"iso", "bin"},
     [](const std::string& hostPath, int partition, int& code) -> std::unique_ptr<Medium> {
       code = kDriveNotReady;
       return partition == 0 ? CdImage::Open(hostPath, code) : nullptr;  // a CD has no partitions
     },
     true},
};

// The format whose row names the extension of name, else null.
const MediumFormat* FormatNamed(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.find('/', dot) != std::string::npos) return nullptr;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(LowCaseAscii(static_cast<uint8_t>(c)));
  for (const MediumFormat& format : kFormats)
    for (const char* known : format.extensions)
      if (known && ext == known) return &format;
  return nullptr;
}

}  // namespace

std::shared_ptr<Medium> OpenMedium(const std::string& hostPath, int partition, int& code) {
  code = kDriveNotReady;
  // A format told by its bytes that finds its own (a medium, or one whose root is damaged)
  // has the file; one that finds none leaves it to the row its name picks.
  for (const MediumFormat& format : kFormats) {
    if (!format.byBytes) continue;
    std::unique_ptr<Medium> medium = format.open(hostPath, partition, code);
    if (medium || code != kDriveNotReady) return medium;
  }
  const MediumFormat* format = FormatNamed(hostPath);
  if (!format || format->byBytes) format = &kFormats[0];
  code = kDriveNotReady;
  return format->open(hostPath, partition, code);
}

bool IsImageFileName(const std::string& name) { return FormatNamed(name) != nullptr; }
