// The walk by directory handles against the walk of old (every directory listed through the
// directory search by its DOS path): the same trees give the same catalogue file, byte for
// byte, with every kind of name, link, archive and mask, and with directories that cannot be
// read or that vanish while the walk runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "reference_walk.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

class WalkCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
    MapDrive('O', out.Path().string());
    beforeEnterDirectory = nullptr;
  }
  void TearDown() override {
    beforeEnterDirectory = nullptr;
    chdir("/");
  }

  // The catalogue file of one volume read from dir (mapped as A:) by walk; the times of the
  // reading are fixed so that two readings can be compared.
  std::string Catalogue(const fs::path& dir, const std::function<void(CatalogNode*)>& walk,
                        const std::function<void()>& prepare) {
    if (prepare) prepare();
    MapDrive('A', dir.string());
    ChangeDirectory("A:\\");
    EXPECT_EQ(IoResult(), 0);
    CatalogNode* volume = AllocateNode();
    volume->name.Set("WALK:");
    volume->attr = kVolumeAttr;
    volume->diskNumber = 5;
    volume->SetCategory("GENERAL");
    walk(volume);
    EXPECT_EQ(CurrentDirectory(), "A:\\") << "the walk ends where it began";
    PrefixListingPaths(volume);
    InsertSorted(volume, catalog.root);
    EXPECT_TRUE(WriteCatalogNodes("O:\\WALK.CAT"));
    FreeSubtree(volume);
    return out.Read("WALK.CAT");
  }

  // Both walks over the same tree; prepare (re)builds what a walk may change.
  void ExpectSameCatalogue(const fs::path& dir, const std::function<void()>& prepare = {}) {
    const std::string old = Catalogue(dir, [](CatalogNode* v) { ReferenceScan(v, 1u << 20); }, prepare);
    const std::string fresh = Catalogue(dir, [](CatalogNode* v) { ScanDirectory(v, ""); }, prepare);
    EXPECT_FALSE(old.empty());
    EXPECT_EQ(fresh, old);
  }

  TempDir out;
};

TEST_F(WalkCompare, TheSampleDiskette) {
  settings.archiveRead = true;
  ExpectSameCatalogue(SourceDir() + "/samples/diskette");
  settings.archiveRead = false;
  settings.includeOn = true;
  ExpectSameCatalogue(SourceDir() + "/samples/diskette");
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A tree with everything a host directory can hold: long and odd names that need aliases, names
// that differ only in case, deep paths, links of every kind, FIFOs and sockets, read-only and
// hidden entries, archives, and directories the owner cannot read.
void GrowTree(const fs::path& root, unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> names = {
      "README.TXT", "readme.txt", "ReadMe.Txt", "Long File Name.html", "Long File Name.htm",
      "with blank.doc", "ctl\x01name", "bad\xff\xfeutf8", "snow\xe2\x98\x83man.txt", "a.b.c.d",
      "UPPER.DOC", ".dotfile", "x", "EXACTLY8.TXT", "toolongbase.txt", "Mixed.Case.Name.txt",
      "PACK.ZIP", "notes.ARC", "~tilde~.~~~", "LOHHHH~1.HTM"};
  std::function<void(const fs::path&, int)> grow = [&](const fs::path& dir, int depth) {
    fs::create_directories(dir);
    const int files = static_cast<int>(random() % 6) + 1;
    for (int i = 0; i < files; ++i) {
      const std::string name = names[random() % names.size()];
      Write(dir / name, std::string(random() % 300, 'x'));
    }
    if (depth >= 9) return;
    const int subdirs = depth < 3 ? 3 : static_cast<int>(random() % 3);
    for (int i = 0; i < subdirs; ++i) {
      std::string name = "Directory number " + std::to_string(i) + " at level " + std::to_string(depth);
      if (i == 1) name = "SUB" + std::to_string(depth);
      if (i == 2) name = "sub" + std::to_string(depth);
      grow(dir / name, depth + 1);
    }
  };
  grow(root, 0);
  fs::create_directory_symlink("..", root / "SUB0" / "UP");
  fs::create_directory_symlink(root, root / "SELF");
  fs::create_symlink("README.TXT", root / "LINK.TXT");
  fs::create_symlink("NOWHERE", root / "DANGLING");
  mkfifo((root / "PIPE").c_str(), 0644);
  const std::string socketPath = (root / "SOCK").string();
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  close(fd);
  Write(root / "RO.TXT", "read only");
  fs::permissions(root / "RO.TXT", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directories(root / "LOCKED" / "INSIDE");
  Write(root / "LOCKED" / "INSIDE" / "SECRET.TXT", "s");
  fs::create_directories(root / "NOWRITE");
  Write(root / "NOWRITE" / "F.TXT", "f");
  // An archive made by a real tool, and an archive that is not one.
  Write(root / "SUB0" / "member one.txt", "1");
  Write(root / "SUB0" / "MEMBER2.TXT", "22");
  SetLocalTime(root / "SUB0" / "member one.txt", 1994, 3, 15, 12, 34, 56);
  SetLocalTime(root / "SUB0" / "MEMBER2.TXT", 1994, 3, 15, 12, 34, 56);
  if (std::system(("cd '" + (root / "SUB0").string() + "' && zip -q -X PACKED.ZIP 'member one.txt' MEMBER2.TXT").c_str()) != 0)
    ADD_FAILURE() << "zip failed";
  Write(root / "SUB0" / "FAKE.ZIP", "not a zip at all");
  fs::permissions(root / "LOCKED", fs::perms::none);
  fs::permissions(root / "NOWRITE", fs::perms::owner_read | fs::perms::owner_exec);
  // One time for everything, so that trees grown again read the same.
  const timespec times[2] = {{820454400, 0}, {820454400, 0}};
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it)
    utimensat(AT_FDCWD, it->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, root.c_str(), times, 0);
}

TEST_F(WalkCompare, AGeneratedTreeOfEveryKindOfEntry) {
  TempDir tree;
  GrowTree(tree.Path(), 7);
  settings.archiveRead = true;
  ExpectSameCatalogue(tree.Path());
  settings.excludeOn = true;
  settings.excludeMasks[0] = "*.TXT";
  ExpectSameCatalogue(tree.Path());
  settings.excludeOn = false;
  settings.includeOn = true;
  ExpectSameCatalogue(tree.Path());
}

TEST_F(WalkCompare, DirectoriesThatVanishWhileTheWalkRuns) {
  TempDir tree;
  settings.archiveRead = true;
  // Rebuilt before each walk, which removes directories as it goes.
  auto prepare = [&] {
    chdir("/");
    fs::permissions(tree.Path(), fs::perms::owner_all);
    fs::remove_all(tree.Path());
    GrowTree(tree.Path(), 11);
    beforeEnterDirectory = [&](const std::string& name) {
      std::error_code ec;
      // Gone just before it is entered.
      if (name == "SUB1") fs::remove_all(tree / "SUB0" / "SUB1", ec);
      // Gone while the walk is deep inside it: what it still held is not read.
      if (name == "SUB2") fs::remove_all(tree / "Directory number 0 at level 0", ec);
    };
  };
  ExpectSameCatalogue(tree.Path(), prepare);
}

}  // namespace
