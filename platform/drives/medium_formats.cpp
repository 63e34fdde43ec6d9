// The table of medium formats: a new format is one file of its own and one row here.
#include "platform/drives/medium_formats.h"

#include "platform/drives/disk_image.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

// Each format's opener, in the format's own file (for the formats not read as disk images).
std::unique_ptr<Medium> OpenZippedImage(const std::string& hostPath, int partition, int& code);

namespace {

struct MediumFormat {
  const char* extensions[16];  // of the files it reads, in lower case
  std::unique_ptr<Medium> (*open)(const std::string& hostPath, int partition, int& code);
};

// The first row is also the reader of a file whose extension no row names: the disk image
// library tells the file system by the bytes.
const MediumFormat kFormats[] = {
    {{"img", "ima", "vfd", "flp", "dsk", "iso", "raw", "dd", "bin", "vhd", "vmdk"},
     [](const std::string& hostPath, int partition, int& code) -> std::unique_ptr<Medium> {
       return DiskImage::Open(hostPath, partition, code);
     }},
    {{"imz"}, OpenZippedImage},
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
  const MediumFormat* format = FormatNamed(hostPath);
  code = kDriveNotReady;
  return (format ? format : &kFormats[0])->open(hostPath, partition, code);
}

bool IsImageFileName(const std::string& name) { return FormatNamed(name) != nullptr; }
