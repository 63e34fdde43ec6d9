// CD images made by the mastering tools, read as DOS read a CD: the names of the primary tree as
// isoinfo lists them (version and final dot dropped), each with the real name of its Joliet
// tree (or, without one, its Rock Ridge name) beside it; the bits, sizes and bytes as stored;
// whatever is damaged costs only what it damages, and is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cd_fixtures.h"
#include "image_fixtures.h"
#include "platform/drives/cd_image.h"
#include "platform/files/file_attributes.h"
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

}  // namespace
