#include "catalog/catalog_file_names.h"

#include "platform/drives/drives.h"
#include "platform/text/text.h"

namespace {

std::string UpperName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace

// Whether two DOS names denote the same file (names match without regard to case).
bool SameFile(const std::string& a, const std::string& b) {
  return UpperName(FullDosPath(a)) == UpperName(FullDosPath(b));
}

size_t FileNameStart(const std::string& name) {
  size_t cut = name.find_last_of("\\:");
  return cut == std::string::npos ? 0 : cut + 1;
}
