// CD images made by the mastering tools, read as DOS read a CD: the names of the primary tree as
// isoinfo lists them (version and final dot dropped), each with the real name of its Joliet
// tree (or, without one, its Rock Ridge name) beside it; the bits, sizes and bytes as stored;
// whatever is damaged costs only what it damages, and is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalog/catalog.h"
#include "cd_fixtures.h"
#include "image_fixtures.h"
#include "platform/drives/cd_image.h"
#include "platform/drives/drives.h"
#include "platform/files/file_attributes.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "scan/volume_scan.h"
#include "scan_support.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// What DOS shows of a primary name: each part without its version and final dot.
std::string Shown(const std::string& path) {
  std::string out;
  std::istringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty()) continue;
    part = part.substr(0, part.find(';'));
    if (part.size() > 1 && part.back() == '.') part.pop_back();
    out += "/" + part;
  }
  return out;
}

// A number of a directory record, stored in both byte orders.
std::string BothOrders(uint32_t value) {
  std::string bytes(8, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    bytes[7 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return bytes;
}

uint32_t Le32At(const fs::path& image, long offset) {
  const std::string b = ReadBytes(image, offset, 4);
  return static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8) | (static_cast<uint8_t>(b[2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24);
}

// Where a record keeps its first sector and its length.
constexpr long kExtentAt = 2;
constexpr long kLengthAt = 10;
// The root directory's record in the primary volume descriptor.
constexpr long kRootRecord = 16 * 2048 + 156;

std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  std::istringstream in(path);
  std::string part;
  while (std::getline(in, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

class CdImages : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!HaveTools({"xorriso", "genisoimage", "isoinfo"}, missing)) GTEST_SKIP() << "the tool " << missing << " is not installed";
    FreshPlatform();
    tree = work / "tree";
    MakeCdTree(tree);
  }

  TempDir work;
  fs::path tree;
};

TEST_F(CdImages, TheNamesAreThePrimaryTreesAndTheRealNamesTheJolietTreesElseTheRockRidgeNames) {
  struct Variant {
    const char* what;
    const char* master;    // the command line that makes the image, before "-o IMAGE TREE"
    const char* realTree;  // the isoinfo options of the tree that holds the real names
  };
  const Variant variants[] = {
      {"xorriso, Joliet and Rock Ridge", "xorriso -as mkisofs -quiet -J -R", "-J"},
      {"xorriso, Joliet only", "xorriso -as mkisofs -quiet -J --norock", "-J"},
      {"xorriso, Rock Ridge only", "xorriso -as mkisofs -quiet -R", "-R"},
      {"xorriso, neither", "xorriso -as mkisofs -quiet --norock", ""},
      {"genisoimage, Joliet only, a hidden file", "genisoimage -quiet -J -hidden 'Read Me.txt'", "-J"},
      {"genisoimage, Joliet and Rock Ridge", "genisoimage -quiet -J -R -hidden 'Read Me.txt'", "-J"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const fs::path image = work / "cd.iso";
    fs::remove(image);
    ASSERT_TRUE(Shell(std::string(v.master) + " -o '" + image.string() + "' '" + tree.string() + "'"));
    const std::vector<IsoListed> primary = Isoinfo(image, "");
    ASSERT_GT(primary.size(), 20u);
    const std::vector<IsoListed> real = *v.realTree ? Isoinfo(image, v.realTree) : primary;
    ASSERT_EQ(real.size(), primary.size());
    int code = -1;
    std::unique_ptr<CdImage> cd = CdImage::Open(image.string(), code);
    ASSERT_TRUE(cd);
    EXPECT_EQ(code, 0);
    std::vector<CdWalked> walked;
    ASSERT_TRUE(WalkCd(*cd, walked));

    // The DOS names are the primary tree's, and the real names the other tree's, entry for entry.
    std::vector<std::string> dos, expectedDos, realPaths, expectedReal;
    for (const CdWalked& w : walked) dos.push_back(w.dosPath), realPaths.push_back(w.realPath);
    for (const IsoListed& e : primary) expectedDos.push_back(Shown(e.path));
    // Without a tree of real names, an entry stands under its DOS name.
    auto realPathOf = [&](const IsoListed& e) { return *v.realTree ? e.path : Shown(e.path); };
    for (const IsoListed& e : real) expectedReal.push_back(realPathOf(e));
    for (auto* list : {&dos, &expectedDos, &realPaths, &expectedReal}) std::sort(list->begin(), list->end());
    EXPECT_EQ(dos, expectedDos);
    EXPECT_EQ(realPaths, expectedReal);

    // Which real name goes with which DOS name: a file's data are stored once, for both trees,
    // so the sector isoinfo gives ties a primary file, and every directory above it, to the
    // real tree's.
    std::map<uint32_t, const IsoListed*> realBySector;
    for (const IsoListed& e : real)
      if (e.size > 0 && !(e.flags & 2)) realBySector[e.sector] = &e;
    std::map<std::string, std::string> realOfDos;
    for (const IsoListed& e : primary) {
      const auto it = realBySector.find(e.sector);
      if (e.size == 0 || (e.flags & 2) || it == realBySector.end()) continue;
      const std::vector<std::string> p = Parts(Shown(e.path)), r = Parts(realPathOf(*it->second));
      ASSERT_EQ(p.size(), r.size()) << e.path;
      std::string dosPath, realPath;
      for (size_t k = 0; k < p.size(); ++k) {
        dosPath += "/" + p[k];
        realPath += "/" + r[k];
        realOfDos[dosPath] = realPath;
      }
    }
    ASSERT_GT(realOfDos.size(), 20u);
    std::map<std::string, const IsoListed*> primaryByShown;
    for (const IsoListed& e : primary) primaryByShown[Shown(e.path)] = &e;
    int read = 0;
    for (const CdWalked& w : walked) {
      SCOPED_TRACE(w.dosPath);
      const auto pair = realOfDos.find(w.dosPath);
      if (pair != realOfDos.end()) {
        EXPECT_EQ(w.realPath, pair->second);
      }
      // The bits and sizes as the primary record holds them: every file read-only, the hidden
      // flag as stored.
      const IsoListed& stored = *primaryByShown.at(w.dosPath);
      const bool directory = stored.flags & 2;
      EXPECT_EQ(w.attr, attrs::kReadOnly | (directory ? attrs::kDirectory : 0) | (stored.flags & 1 ? attrs::kHidden : 0));
      if (directory) continue;
      EXPECT_EQ(w.size, stored.size);
      // Each file of the tree holds its own path: what is read names the file it was read from.
      if (w.size == 0) continue;
      const fs::path source = tree / fs::u8path(w.bytes);
      ASSERT_TRUE(fs::is_regular_file(source)) << w.bytes;
      EXPECT_EQ(FileBytes(source), w.bytes);
      if (*v.realTree == 'R') {
        EXPECT_EQ(w.realPath, "/" + w.bytes);
      }
      ++read;
    }
    EXPECT_GT(read, 10);
  }
}

// One damaged record costs what it damages: the rest of its directory and of the CD is
// catalogued, and a directory that cannot be read is an entry of its parent, told as not listed.
TEST_F(CdImages, ADamagedCdLosesOnlyWhatIsDamagedAndTellsWhatItCouldNotList) {
  const fs::path source = work / "source";
  MakeSourceTree(source);
  const fs::path good = work / "good.iso";
  ASSERT_TRUE(MakeIsoImage(good, source, "DAMAGED"));
  const std::string bytes = FileBytes(good);
  const uint32_t rootSector = Le32At(good, kRootRecord + kExtentAt);
  auto record = [](const fs::path& image, const std::string& name) {
    const long at = FindCdRecord(image, name);
    EXPECT_GT(at, 0) << name;
    return at;
  };
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> damage;
    int code;                           // what entering the drive gives
    std::vector<std::string> root;      // what the root lists then
    std::vector<std::string> games;     // what GAMES lists
    uint32_t unlisted;                  // directories told as not listed
    std::string firstUnlisted;
  };
  const std::vector<std::string> wholeRoot{"DOCS", "EMPTY", "GAMES", "README.TXT"};
  const std::vector<std::string> wholeGames{"ONE.TXT", "PACK.ZIP", "TWO.DAT"};
  const Case cases[] = {
      {"a file's length 0xFFFFFFFF",
       [&](const fs::path& p) { WriteBytes(p, record(p, "README.TXT;1") + kLengthAt, BothOrders(0xFFFFFFFF)); }, 0,
       wholeRoot, wholeGames, 0, ""},
      {"a file's data past the end",
       [&](const fs::path& p) { WriteBytes(p, record(p, "PACK.ZIP;1") + kExtentAt, BothOrders(0x00FFFFFF)); }, 0,
       wholeRoot, wholeGames, 0, ""},
      {"a directory past the end",
       [&](const fs::path& p) { WriteBytes(p, record(p, "DOCS") + kExtentAt, BothOrders(0x00FFFFFF)); }, 0,
       wholeRoot, wholeGames, 1, "\\DOCS"},
      {"a directory that is the root again",
       [&](const fs::path& p) {
         WriteBytes(p, record(p, "OLD") + kExtentAt, ReadBytes(p, kRootRecord + kExtentAt, 16));
       },
       0, wholeRoot, wholeGames, 1, "\\DOCS\\OLD"},
      {"a record shorter than a record can be",
       [&](const fs::path& p) { WriteBytes(p, record(p, "ONE.TXT;1"), std::string(1, '\x14')); }, 0, wholeRoot, {}, 1,
       "\\GAMES"},
      {"a directory of zeros",
       [&](const fs::path& p) {
         WriteBytes(p, static_cast<long>(Le32At(p, record(p, "GAMES") + kExtentAt)) * 2048, std::string(2048, '\0'));
       },
       0, wholeRoot, {}, 1, "\\GAMES"},
      {"the image cut after the root directory",
       [&](const fs::path& p) { fs::resize_file(p, (rootSector + 1) * 2048ull); }, 0, wholeRoot, {}, 3, "\\DOCS"},
      {"the image cut inside the root directory",
       [&](const fs::path& p) { fs::resize_file(p, rootSector * 2048ull + 100); }, kSectorNotFound, {}, {}, 0, ""},
      {"no volume descriptor", [](const fs::path& p) { WriteBytes(p, 16 * 2048, std::string(2048, '\0')); },
       kDriveNotReady, {}, {}, 0, ""},
  };
  settings.archiveRead = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path image = work / "damaged.iso";
    std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
    c.damage(image);
    const std::string before = FileBytes(image);
    MapImageDrive('E', image.string(), 0);
    ChangeDirectory("E:\\");
    EXPECT_EQ(IoResult(), c.code);
    if (c.code != 0) continue;
    NewCatalog();
    bool ok = false;
    CatalogNode* volume = ScanSource("E", false, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(EntryNames(ListingOf(volume, "")), c.root);
    EXPECT_EQ(EntryNames(ListingOf(volume, "\\GAMES")), c.games);
    EXPECT_EQ(unlistedDirectories.count, c.unlisted);
    EXPECT_EQ(unlistedDirectories.first, c.firstUnlisted);
    if (c.what == "a file's length 0xFFFFFFFF") {
      const CatalogNode* readme = ListingOf(volume, "")->child;
      while (readme && readme->Name() != "README.TXT") readme = readme->next;
      ASSERT_TRUE(readme);
      EXPECT_EQ(readme->bytes, 4294967295.0) << "the length as stored";
    }
    FreeSubtree(volume);
    DiscardIoResult();
    EXPECT_EQ(FileBytes(image), before) << "never written";
  }
}

// A CD is told by its bytes, whatever its file is named; a FAT image named as a CD is still read.
TEST_F(CdImages, ACdIsReadWhateverItsFileIsNamedAndADiskImageNamedAsACdToo) {
  const fs::path source = work / "source";
  MakeSourceTree(source);
  const fs::path cd = work / "made.iso";
  ASSERT_TRUE(MakeIsoImage(cd, source, "NAMED_CD"));
  const fs::path fat = work / "made.img";
  ASSERT_TRUE(MakeFatImage(fat, source, 12, "NAMEDFAT"));
  struct Case {
    fs::path made;
    std::string name;
    std::string label;
  };
  for (const Case& c : {Case{cd, "CD.IMG", "NAMED_CD"}, Case{cd, "CDROM", "NAMED_CD"}, Case{cd, "cd.bin", "NAMED_CD"},
                        Case{fat, "FLOPPY.ISO", "NAMEDFAT"}}) {
    SCOPED_TRACE(c.name);
    fs::copy_file(c.made, work / c.name, fs::copy_options::overwrite_existing);
    MapImageDrive('E', (work / c.name).string(), 0);
    std::string label;
    EXPECT_TRUE(ReadDriveLabel('E', label));
    EXPECT_EQ(label, c.label);
    EXPECT_TRUE(FileExists("E:\\GAMES\\PACK.ZIP"));
  }
}

// A file stored in sections (as files of 4 GiB and more are on a DVD) is one entry whose bytes
// are its sections' in turn.
TEST_F(CdImages, AFileStoredInSectionsIsOneFileOfAllItsBytes) {
  const fs::path source = work / "source";
  fs::create_directories(source);
  std::ofstream(source / "A.TXT") << "first section, ";
  std::ofstream(source / "B.TXT") << "second section";
  std::ofstream(source / "C.TXT") << "another file";
  const fs::path image = work / "sections.iso";
  ASSERT_TRUE(MakeIsoImage(image, source, "SECTIONS"));
  // A's record goes on in B's: B becomes A's second section.
  const long a = FindCdRecord(image, "A.TXT;1"), b = FindCdRecord(image, "B.TXT;1");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  constexpr long kFlagsAt = 25, kNameAt = 33;
  WriteBytes(image, a + kFlagsAt, std::string(1, '\x80'));
  WriteBytes(image, b + kNameAt, "A.TXT;1");
  int code = -1;
  std::unique_ptr<CdImage> cd = CdImage::Open(image.string(), code);
  ASSERT_TRUE(cd);
  std::vector<CdWalked> walked;
  ASSERT_TRUE(WalkCd(*cd, walked));
  ASSERT_EQ(walked.size(), 2u);
  EXPECT_EQ(walked[0].dosPath, "/A.TXT");
  EXPECT_EQ(walked[0].size, 29);
  EXPECT_EQ(walked[0].bytes, "first section, second section");
  EXPECT_EQ(walked[1].dosPath, "/C.TXT");
  EXPECT_EQ(walked[1].bytes, "another file");
}

}  // namespace
