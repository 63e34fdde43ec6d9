#include "catalog/catalog_file_names.h"

#include "platform/drives/drives.h"
#include "platform/text/text.h"

// Whether two DOS names denote the same file (names match without regard to case).
bool SameFile(const std::string& a, const std::string& b) {
  return UpperCaseWhole(FullDosPath(a)) == UpperCaseWhole(FullDosPath(b));
}
