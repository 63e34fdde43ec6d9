// An archive of today is catalogued as the directory tree it was made of is: a volume holding a
// tree and archives of that tree gives each archive the same listings, names, sizes, dates and
// attributes under its own path (\T.TAR\DOCS where the tree has \SRC\DOCS).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/run/settings.h"
#include "scan/volume_scan.h"
#include "scan_support.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Each entry below the listing path, depth first: its path below it by 8.3 names, its size,
// date and attributes, as one line.
std::vector<std::string> TreeBelow(CatalogNode* volume, const std::string& path) {
  std::vector<std::string> lines;
  std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& listing,
                                                                        const std::string& below) {
    for (CatalogNode* e = ListingOf(volume, listing) ? ListingOf(volume, listing)->child : nullptr; e; e = e->next) {
      const std::string name = below + "\\" + e->Name();
      lines.push_back(name + " " + std::to_string(static_cast<int64_t>(e->bytes)) + " " + std::to_string(e->stamp) +
                      " " + std::to_string(e->attr));
      if (e->attr & 0x10) walk(listing + "\\" + e->Name(), name);
    }
  };
  walk(path, "");
  return lines;
}

TEST(ArchiveTrees, AnArchiveIsCataloguedAsTheTreeItWasMadeOf) {
  FreshPlatform();
  NewCatalog();
  TempDir disk;
  disk.Write(".DVLABEL", "WORK\n");
  disk.Write("SRC/readme.txt", "hello world\n");
  disk.Write("SRC/PLAIN.DOC", "plain");
  disk.Write("SRC/docs/Long Name File.text", std::string(300, 'x'));
  disk.Write("SRC/docs/deep/A.C", "int main;\n");
  disk.Write("SRC/ro.txt", "read only\n");
  fs::create_directories(disk / "SRC/empty");
  fs::permissions(disk / "SRC/ro.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SetLocalTime(disk / "SRC/readme.txt", 2003, 7, 14, 9, 26, 40);
  SetLocalTime(disk / "SRC/docs/Long Name File.text", 2010, 1, 2, 3, 4, 6);
  for (const char* folder : {"SRC/docs/deep", "SRC/docs", "SRC/empty"})
    SetLocalTime(disk / folder, 2001, 2, 3, 4, 5, 6);
  struct Made {
    const char* name;
    const char* command;  // run in the disk's root
    const char* tool;
  };
  const std::vector<Made> made{
      {"T.TAR", "tar -cf T.TAR -C SRC .", "tar"},
      {"T.TGZ", "tar -czf T.TGZ -C SRC .", "gzip"},
      {"T.7Z", "cd SRC && 7z a -bd ../T.7Z . >/dev/null", "7z"},
  };
  std::vector<const Made*> present;
  for (const Made& m : made) {
    if (!Have(m.tool)) {
      ADD_FAILURE() << m.tool << " is not installed (scripts/deps.sh installs it)";
      continue;
    }
    ASSERT_EQ(std::system(("cd '" + disk.Path().string() + "' && " + m.command).c_str()), 0) << m.command;
    present.push_back(&m);
  }
  MapDrive('A', disk.Path().string());
  settings.archiveRead = true;
  CatalogNode* volume = AllocateNode();
  ASSERT_TRUE(ReadVolume(volume, "A"));

  const std::vector<std::string> tree = TreeBelow(volume, "\\SRC");
  ASSERT_EQ(tree.size(), 8u);  // five at the top, two in DOCS, one in DEEP
  for (const Made* m : present) {
    SCOPED_TRACE(m->name);
    EXPECT_EQ(TreeBelow(volume, std::string("\\") + m->name), tree);
  }
  FreeSubtree(volume);
}

}  // namespace
