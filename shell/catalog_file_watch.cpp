#include "shell/catalog_file_watch.h"

#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "platform/drives/drives.h"
#include "platform/files/file_services.h"
#include "platform/text/dos_path.h"

namespace {

struct Remembered {
  std::string fullName;  // "" when nothing is remembered
  FileIdentity identity;
};
Remembered remembered;

}  // namespace

void ForgetCatalogFile() { remembered = Remembered(); }

void RememberCatalogFile(const std::string& dosName) { RememberCatalogFile(dosName, IdentityOfFile(dosName)); }

void RememberCatalogFile(const std::string& dosName, const FileIdentity& identity) {
  remembered.fullName = FullDosPath(dosName);
  remembered.identity = identity;
}

bool CatalogFileChangedSince(const std::string& dosName) {
  if (remembered.fullName.empty() || !SameFile(FullDosPath(dosName), remembered.fullName)) return false;
  // A file gone meanwhile holds nothing a Write could lose.
  const FileIdentity now = IdentityOfFile(dosName);
  return now.exists && !(now == remembered.identity);
}

FileIdentity IdentityAcross(const FileIdentity& before, const FileIdentity& after) {
  return before == after ? before : FileIdentity{};
}

std::string NameBeside(const std::string& dosName) {
  const DosPathParts parts = SplitDosPath(dosName);
  const std::string directory(parts.Folder()), stem(parts.name), extension(parts.extension);
  for (int n = 1; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    // An 8.3 name stays one: the stem gives up what the number needs.
    std::string base = stem;
    if (stem.size() <= 8 && stem.size() + number.size() > 8) base = stem.substr(0, 8 - number.size());
    const std::string name = directory + base + number + extension;
    // A companion there already is another catalogue's real names (or one left behind, which
    // only the catalogue of that name could have used): never written over or removed.
    const std::string companion = CompanionName(name);
    if (!FileExists(name) && (companion.empty() || !FileExists(companion))) return name;
  }
  return std::string();
}
