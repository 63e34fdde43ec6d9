// Real names kept beside the 8.3 names by the scan: host names that need an alias or differ in
// case, a FAT image's long names, ZIP members' whole paths; the catalogue file is what the DOS
// names alone would make it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <set>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/real_names.h"
#include "image_fixtures.h"
#include "platform/drives/drives.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/files/real_name_parts.h"
#include "platform/run/settings.h"
#include "scan/volume_identity.h"
#include "scan_support.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Every catalogued entry of the volume as "listing path|DOS name" with its real name ("" for none).
std::map<std::string, std::string> NamesOf(CatalogNode* volume) {
  std::map<std::string, std::string> out;
  for (CatalogNode* l = volume->child; l; l = l->next)
    for (CatalogNode* e = l->child; e; e = e->next)
      out[l->CommentText() + "|" + e->Name()] = std::string(real_names::Of(e));
  return out;
}

class RealNamesScan : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
    MapDrive('O', out.Path().string());
    settings.archiveRead = true;
  }
  void TearDown() override { chdir("/"); }
  CatalogNode* Scan(char letter) {
    bool ok = false;
    CatalogNode* volume = ScanSource(std::string(1, letter), false, ok);
    EXPECT_TRUE(ok);
    return volume;
  }
  TempDir disk, out;
};

}  // namespace

TEST_F(RealNamesScan, AHostTreeKeepsEachRealNameOnceAndWritesTheCatalogueOfItsDosNames) {
  const std::string longName = "A rather long file name.text", japanese = "\xE6\x97\xA5\xE6\x9C\xAC.txt",
                    resume = "r\xC3\xA9sum\xC3\xA9.txt";
  for (const std::string& file : {std::string("README.TXT"), std::string("readme2.txt"), longName, japanese,
                                  std::string("\xC3\x84RGER.TXT"), resume, std::string("SYSLINUX/LDLINUX.SYS"),
                                  std::string("syslinux/other.cfg"), std::string("My Documents/inner file.txt")})
    disk.Write(file, file);
  std::string missing;
  const bool zip = HaveTools({"zip"}, missing);
  if (zip) {
    disk.Write("src/docs/a long guide to the program.txt", "guide");
    disk.Write("src/README", "top");
    ASSERT_TRUE(Shell("cd '" + (disk / "src").string() + "' && zip -q -X -r ../pack.zip docs README"));
    fs::remove_all(disk / "src");
  }
  MapDrive('A', disk.Path().string());
  CatalogNode* volume = Scan('A');

  // syslinux gives SYSLINUX way to the name in DOS form, and is known by its alias.
  const std::string syslinux = DosAliasFor("syslinux", 1), documents = DosNameFor("My Documents");
  std::map<std::string, std::string> expected = {
      {"|README.TXT", ""},
      {"|README2.TXT", "readme2.txt"},
      {"|" + DosNameFor(longName), longName},
      {"|" + DosNameFor(japanese), japanese},
      {"|\x8ERGER.TXT", ""},
      {"|R\x90SUM\x90.TXT", resume},
      {"|SYSLINUX", ""},
      {"|" + syslinux, "syslinux"},
      {"|" + documents, "My Documents"},
      {"\\SYSLINUX|LDLINUX.SYS", ""},
      {"\\" + syslinux + "|OTHER.CFG", "other.cfg"},
      {"\\" + documents + "|" + DosNameFor("inner file.txt"), "inner file.txt"},
  };
  if (zip) {
    expected["|PACK.ZIP"] = "pack.zip";
    expected["\\PACK.ZIP|docs/"] = "";
    expected["\\PACK.ZIP|docs/a long "] = "docs/a long guide to the program.txt";
    expected["\\PACK.ZIP|README"] = "";
  }
  EXPECT_EQ(NamesOf(volume), expected);

  // The store holds each real name once.
  size_t named = 0;
  for (const auto& [entry, real] : expected) named += !real.empty();
  EXPECT_EQ(real_names::Count(), named);
  std::multiset<std::string> stored;
  real_names::ForEach([&](uint32_t, std::string_view name) { stored.emplace(name); });
  for (const auto& [entry, real] : expected) {
    if (!real.empty()) {
      EXPECT_EQ(stored.count(real), 1u) << real;
    }
  }

  // The catalogue file is the one the DOS names alone give: the real names never reach it.
  volume->name.Set("WORK:");
  PrefixListingPaths(volume);
  InsertSorted(volume, catalog.root);
  ASSERT_TRUE(WriteCatalogNodes("O:\\REAL.CAT"));
  real_names::ForgetAll();
  ASSERT_TRUE(WriteCatalogNodes("O:\\PLAIN.CAT"));
  EXPECT_EQ(out.Read("REAL.CAT"), out.Read("PLAIN.CAT"));
  EXPECT_NE(out.Read("REAL.CAT").find("\x8ERGER.TXT"), std::string::npos);
}

TEST_F(RealNamesScan, AFatImageGivesItsLongNamesAndItsLowerCaseNames) {
  std::string missing;
  if (!HaveTools({"mkfs.fat", "mcopy"}, missing)) GTEST_SKIP() << "the tool " << missing << " is not installed";
  TempDir work;
  const fs::path image = work / "long.img";
  for (const char* file : {"Long File Name.txt", "readme.txt", "PLAIN.TXT", "\xC3\xA4rger.txt", "Mixed.Txt"})
    work.Write(std::string("tree/") + file, file);
  ASSERT_TRUE(Shell("mkfs.fat -C '" + image.string() + "' 1440"));
  ASSERT_TRUE(Shell("cd '" + (work / "tree").string() + "' && mcopy -i '" + image.string() + "' * ::"));
  MapImageDrive('I', image.string(), 0);
  CatalogNode* volume = Scan('I');
  const std::map<std::string, std::string> expected = {
      {"|LONGFI~1.TXT", "Long File Name.txt"},
      // Names whose case bits make them lower case, as the systems of today show them.
      {"|README.TXT", "readme.txt"},
      {"|\x8ERGER.TXT", "\xC3\xA4rger.txt"},
      {"|PLAIN.TXT", ""},
      {"|MIXED.TXT", "Mixed.Txt"},
  };
  EXPECT_EQ(NamesOf(volume), expected);
  FreeSubtree(volume);

  // Each is found again by the name stored beside its 8.3 name, and by no other.
  for (const auto& [entry, real] : expected) {
    if (real.empty()) continue;
    const std::string dos = entry.substr(1);
    int code = 0;
    std::unique_ptr<VolumeFile> file = OpenDriveFile("I:\\" + WithRealName(dos, real), code);
    ASSERT_TRUE(file) << real << " code " << code;
    char bytes[64] = {};
    size_t got = 0;
    EXPECT_EQ(file->Read(bytes, sizeof bytes, got), 0);
    EXPECT_EQ(std::string(bytes, got), real) << "the file written under that name";
    EXPECT_FALSE(OpenDriveFile("I:\\" + WithRealName(dos, real + "x"), code)) << real;
  }
}
