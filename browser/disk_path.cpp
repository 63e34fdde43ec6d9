#include "browser/disk_path.h"

size_t VolumeColonOf(std::string_view path) {
  const size_t first = path.find(':');
  if (first == std::string_view::npos) return first;
  const size_t second = path.find(':', first + 1);
  return second != std::string_view::npos ? second : first;
}

std::string DiskDirectoryOf(const CatalogNode& entry) {
  const std::string_view path = ListingPathOf(entry);
  const size_t colon = path.find(':');
  std::string directory;
  if (colon == std::string_view::npos) return directory;
  for (const char ch : path.substr(colon + 1))
    if (ch != ':') directory += ch;
  return directory;
}

std::string DiskFileName(std::string_view driveLetter, const CatalogNode& entry) {
  return std::string(driveLetter) + ":" + DiskDirectoryOf(entry) + "\\" + entry.Name();
}
