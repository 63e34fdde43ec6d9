// The archives of today, made at test time by the tools Debian has (7z, tar with each
// compressor, gcab, xorriso), written byte by byte where no tool writes them (LZH of header
// level 2) or taken from the RAR fixtures beside this file: the members catalogued are the
// members `bsdtar -tvf` lists, by name, size and time, each folder with a listing of its own;
// damaged and encrypted ones keep what can be listed and carry the mark of their kind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "archives/archive_fixtures.h"
#include "catalog/masks.h"
#include "platform/archives/library_memory.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "scan/archives/archive_reader.h"

namespace {

namespace fs = std::filesystem;

// The tree the archives are made of: long, lower-case, Unicode and blank-holding names, folders
// nested and empty, a read-only file, a link, and a file of yesterday (bsdtar shows its time of
// day, where it shows the year for the others).
void MakeSource(const TempDir& dir) {
  dir.Write("src/readme.txt", "hello world\n");
  dir.Write("src/docs/Long Name File.text", std::string(300, 'x'));
  dir.Write("src/docs/deep/a.c", "int main(void) { return 0; }\n");
  dir.Write("src/docs/caf\xC3\xA9.txt", "caf\xC3\xA9\n");
  dir.Write("src/ro.txt", "read only\n");
  dir.Write("src/recent.txt", std::string(70000, 'r'));
  fs::create_directories(dir / "src/empty");
  fs::create_symlink("readme.txt", dir / "src/link");
  SetLocalTime(dir / "src/readme.txt", 2003, 7, 14, 9, 26, 40);
  SetLocalTime(dir / "src/docs/Long Name File.text", 2010, 1, 2, 3, 4, 6);
  SetLocalTime(dir / "src/docs/deep/a.c", 1995, 6, 1, 8, 0, 0);
  const std::time_t yesterday = std::time(nullptr) - 86400;
  std::tm local{};
  localtime_r(&yesterday, &local);
  SetLocalTime(dir / "src/recent.txt", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
               local.tm_min, local.tm_sec & ~1);
  chmod((dir / "src/ro.txt").c_str(), 0444);
}

std::string FixturePath(const std::string& name) {
  return (fs::path(SourceDir()) / "tests" / "archives" / "fixtures" / name).string();
}

// Every folder has its listing, named by the 8.3 names from the archive's own listing down.
void ExpectAListingAFolder(const TreeOutcome& out, const std::string& archiveListing) {
  std::set<std::string> listings(out.listings.begin(), out.listings.end());
  EXPECT_TRUE(listings.count(archiveListing)) << archiveListing;
  size_t folders = 0;
  for (const TreeEntry& e : out.entries) {
    if (!e.folder) continue;
    ++folders;
    EXPECT_TRUE(listings.count(archiveListing + "\\" + e.dosPath)) << e.dosPath;
    EXPECT_EQ(e.bytes, -1);
  }
  EXPECT_EQ(out.listings.size(), folders + 1);
}

struct MadeCase {
  std::string archive;  // the host name it is made under
  std::string command;  // run in the test directory, which holds src/
  ArchiveReader reader;
  const char* tool;
};

TEST(ArchivesOfToday, MembersAreWhatBsdtarLists) {
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  const std::vector<MadeCase> cases{
      {"T.7Z", "cd src && 7z a -bd -snl ../T.7Z . >/dev/null", Read7zDirectory, "7z"},
      {"T.TAR", "tar -cf T.TAR -C src .", ReadTarDirectory, "tar"},
      {"t.tar.gz", "tar -czf t.tar.gz -C src .", ReadTarDirectory, "gzip"},
      {"T.TGZ", "tar -cf - -C src . | gzip -9 > T.TGZ", ReadTarDirectory, "gzip"},
      {"T.TBZ", "tar -cjf T.TBZ -C src .", ReadTarDirectory, "bzip2"},
      {"t.tar.xz", "tar -cJf t.tar.xz -C src .", ReadTarDirectory, "xz"},
      {"t.tar.zst", "tar -cf - -C src . | zstd -q > t.tar.zst", ReadTarDirectory, "zstd"},
      {"T.CAB", "cd src && gcab -c ../T.CAB readme.txt ro.txt recent.txt 'docs/Long Name File.text' docs/deep/a.c",
       ReadCabDirectory, "gcab"},
      {"T.ISO", "xorriso -as mkisofs -quiet -R -J -o T.ISO src 2>/dev/null", ReadIsoDirectory, "xorriso"},
      {"PLAIN.ISO", "xorriso -as mkisofs -quiet -o PLAIN.ISO src 2>/dev/null", ReadIsoDirectory, "xorriso"},
      {"SAMPLE4.RAR", "cp '" + FixturePath("SAMPLE4.RAR") + "' .", ReadRarDirectory, "cp"},
      {"SAMPLE5.RAR", "cp '" + FixturePath("SAMPLE5.RAR") + "' .", ReadRarDirectory, "cp"},
  };
  for (const MadeCase& c : cases) {
    SCOPED_TRACE(c.archive);
    if (!HaveTool(c.tool)) {
      ADD_FAILURE() << c.tool << " is not installed (scripts/deps.sh installs it)";
      continue;
    }
    FreshPlatform();
    TempDir dir;
    MakeSource(dir);
    ASSERT_EQ(RunIn(dir.Path(), "(" + c.command + ") >/dev/null"), 0) << c.command;
    const std::string dosName = IsDosName(c.archive) ? c.archive : DosNameFor(c.archive);
    const TreeOutcome out = CatalogueArchiveTree(dir.Path(), c.archive, c.reader, "\\DIR");
    EXPECT_EQ(out.mark, "");
    ExpectAsBsdtarLists(dir / c.archive, out);
    ExpectAListingAFolder(out, "\\DIR\\" + dosName);
  }
}

// An LZH archive that begins at header level 2, as every LHA tool of today writes it, is
// listed whole by the library: its folders as folders, where the reader of level 0 stopped.
TEST(ArchivesOfToday, AnLzhOfLevelTwoIsListedWhole) {
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  FreshPlatform();
  TempDir dir;
  const int64_t when = 1058174800;  // 2003-07-14, in seconds since 1970
  WriteBytes(dir.Path(), "NEW.LZH",
             LzhLevel2Bytes({{"readme.txt", "hello world\n", when},
                             {"docs", "", when + 86400, true},
                             {"docs/Long Name File.text", std::string(300, 'x'), when + 2 * 86400},
                             {"docs/deep/a.c", "int main;\n", when + 3 * 86400}}));
  const TreeOutcome out = CatalogueArchiveTree(dir.Path(), "NEW.LZH", ReadLzhDirectory);
  EXPECT_EQ(out.mark, "");
  ExpectAsBsdtarLists(dir / "NEW.LZH", out);
  ExpectAListingAFolder(out, "\\NEW.LZH");
  const std::map<std::string, TreeEntry> entries = ByRealPath(out);
  ASSERT_TRUE(entries.count("docs/deep/a.c"));
  EXPECT_EQ(entries.at("docs/deep/a.c").dosPath, "DOCS\\DEEP\\A.C");
  EXPECT_EQ(entries.at("docs/deep/a.c").bytes, 10);

  // Cut in the last member's data, it keeps what comes before and gets the LZH mark.
  const std::string whole = ReadBytes(dir / "NEW.LZH");
  WriteBytes(dir.Path(), "CUT.LZH", whole.substr(0, whole.size() - 6));
  const TreeOutcome cut = CatalogueArchiveTree(dir.Path(), "CUT.LZH", ReadLzhDirectory);
  EXPECT_EQ(cut.mark, kLzhCorruptMark);
  EXPECT_TRUE(ByRealPath(cut).count("readme.txt"));
}

// Names as a host walk gives them: a valid 8.3 name in capitals, anything else the alias of
// the host rule, among the names of its own folder; the real name beside each that differs.
TEST(ArchivesOfToday, NamesAreTheHostWalksNamesWithTheirRealNames) {
  FreshPlatform();
  TempDir dir;
  dir.Write("src/README.TXT", "upper");
  dir.Write("src/readme.txt", "lower");
  dir.Write("src/docs/Long Name File.text", "long");
  dir.Write("src/PLAIN.DOC", "plain");
  ASSERT_EQ(RunIn(dir.Path(), "tar -cf N.TAR -C src README.TXT readme.txt docs PLAIN.DOC"), 0);
  const std::map<std::string, TreeEntry> entries = ByRealPath(CatalogueArchiveTree(dir.Path(), "N.TAR", ReadTarDirectory));
  const struct {
    const char* real;
    std::string dos;
    std::string realName;
  } want[] = {
      {"README.TXT", "README.TXT", ""},
      {"readme.txt", DosAliasFor("readme.txt", 1), "readme.txt"},  // README.TXT holds the name
      {"docs", "DOCS", "docs"},
      {"docs/Long Name File.text", "DOCS\\" + DosAliasFor("Long Name File.text", 1), "Long Name File.text"},
      {"PLAIN.DOC", "PLAIN.DOC", ""},
  };
  EXPECT_EQ(entries.size(), std::size(want));
  for (const auto& w : want) {
    SCOPED_TRACE(w.real);
    ASSERT_TRUE(entries.count(w.real));
    EXPECT_EQ(entries.at(w.real).dosPath, w.dos);
    EXPECT_EQ(entries.at(w.real).realName, w.realName);
  }
}

// A member whose stored name leads out of the archive (an absolute path, ".." parts) is
// catalogued by its safe name, inside the archive's own listings.
TEST(ArchivesOfToday, NamesLeadingOutAreCataloguedByTheirSafeNames) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  FreshPlatform();
  TempDir dir;
  const std::string make =
      "import io, tarfile\n"
      "t = tarfile.open('OUT.TAR', 'w')\n"
      "for name in ['../../outside.txt', '/etc/passwd', 'a/../../b.txt', './c.txt', 'd//e.txt']:\n"
      "    info = tarfile.TarInfo(name); data = name.encode(); info.size = len(data); info.mtime = 1058174800\n"
      "    t.addfile(info, io.BytesIO(data))\n"
      "t.close()\n";
  dir.Write("make.py", make);
  ASSERT_EQ(RunIn(dir.Path(), "python3 make.py"), 0);
  const TreeOutcome out = CatalogueArchiveTree(dir.Path(), "OUT.TAR", ReadTarDirectory, "\\DIR");
  std::set<std::string> real;
  for (const TreeEntry& e : out.entries) real.insert(e.realPath);
  EXPECT_EQ(real, (std::set<std::string>{"outside.txt", "etc", "etc/passwd", "a", "a/b.txt", "c.txt", "d", "d/e.txt"}));
  for (const std::string& listing : out.listings) {
    EXPECT_EQ(listing.rfind("\\DIR\\OUT.TAR", 0), 0u) << listing;
    EXPECT_EQ(listing.find(".."), std::string::npos) << listing;
  }
  EXPECT_EQ(out.mark, "");
}

struct DamageCase {
  std::string label;
  std::string archive;
  std::string command;  // run in the test directory, which holds src/
  std::function<std::string(const std::string&)> change;  // of the made archive's bytes
  ArchiveReader reader;
  bool listed;
  std::set<std::string> holds;  // real paths that must be catalogued
  std::string mark;
};

std::string Cut(const std::string& s, size_t at) { return s.substr(0, at); }

TEST(ArchivesOfToday, DamagedOrEncryptedKeepWhatCanBeListedAndAreMarked) {
  const std::vector<DamageCase> cases{
      {"a tar.gz cut in the middle", "CUT.TGZ", "tar -czf CUT.TGZ -C src readme.txt recent.txt docs",
       [](const std::string& s) { return Cut(s, s.size() / 2); }, ReadTarDirectory, true, {"readme.txt"},
       kTarCorruptMark},
      {"a tar cut inside a member", "CUT.TAR", "tar -cf CUT.TAR -C src readme.txt recent.txt",
       [](const std::string& s) { return Cut(s, 512 * 3 + 100); }, ReadTarDirectory, true, {"readme.txt"},
       kTarCorruptMark},
      {"a 7z cut short: its directory at the end is gone", "CUT.7Z", "cd src && 7z a -bd ../CUT.7Z readme.txt docs",
       [](const std::string& s) { return Cut(s, s.size() - 40); }, Read7zDirectory, true, {}, k7zCorruptMark},
      {"a 7z of encrypted members: listed, marked", "LOCK.7Z",
       "cd src && 7z a -bd -pSECRET ../LOCK.7Z readme.txt docs", nullptr, Read7zDirectory, true,
       {"readme.txt", "docs/deep/a.c"}, k7zCorruptMark},
      {"a 7z whose directory is encrypted too", "HIDE.7Z",
       "cd src && 7z a -bd -pSECRET -mhe=on ../HIDE.7Z readme.txt docs", nullptr, Read7zDirectory, true, {},
       k7zCorruptMark},
      {"a RAR with an encrypted member", "LOCKED4.RAR", "cp '" + FixturePath("LOCKED4.RAR") + "' .", nullptr,
       ReadRarDirectory, true, {"readme.txt", "docs/Long Name File.text"}, kRarCorruptMark},
      {"a RAR cut in its last member", "CUT5.RAR", "cp '" + FixturePath("SAMPLE5.RAR") + "' CUT5.RAR",
       [](const std::string& s) { return Cut(s, s.size() - 30); }, ReadRarDirectory, true, {"readme.txt"},
       kRarCorruptMark},
      {"a CAB cut in its members' headers", "CUT.CAB", "cd src && gcab -c ../CUT.CAB readme.txt recent.txt",
       [](const std::string& s) { return Cut(s, 60); }, ReadCabDirectory, true, {}, kCabCorruptMark},
      // No archive at all: a plain file, neither listed nor marked.
      {"text under a 7z name", "TEXT.7Z", "echo not an archive > TEXT.7Z", nullptr, Read7zDirectory, false, {}, ""},
      {"a gzip of text, no tar in it", "NOTES.GZ", "echo just notes | gzip > NOTES.GZ", nullptr, ReadTarDirectory,
       false, {}, ""},
      {"an empty file", "EMPTY.RAR", ": > EMPTY.RAR", nullptr, ReadRarDirectory, false, {}, ""},
      // Whole, and empty.
      {"an empty tar", "NONE.TAR", "tar -cf NONE.TAR -T /dev/null", nullptr, ReadTarDirectory, true, {}, ""},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.label);
    FreshPlatform();
    TempDir dir;
    MakeSource(dir);
    ASSERT_EQ(RunIn(dir.Path(), "(" + c.command + ") >/dev/null 2>&1"), 0) << c.command;
    if (c.change) WriteBytes(dir.Path(), c.archive, c.change(ReadBytes(dir / c.archive)));
    const TreeOutcome out = CatalogueArchiveTree(dir.Path(), c.archive, c.reader);
    EXPECT_EQ(!out.listings.empty(), c.listed);
    const std::map<std::string, TreeEntry> entries = ByRealPath(out);
    for (const std::string& path : c.holds) EXPECT_TRUE(entries.count(path)) << path;
    EXPECT_EQ(out.mark, c.mark);
  }
}

// An archive cut short is marked exactly where bsdtar finds it cut: a directory kept apart
// from the members' bytes (CAB, 7-Zip) lists whole from a file cut in those bytes, as the tool
// lists it, while a stream of headers and bytes (tar) is damaged from the cut on. A file cut so
// short that it cannot be opened as an archive at all is a plain file, as a file whose first
// header is cut is to the other readers.
TEST(ArchivesOfToday, ACutArchiveIsMarkedWhereBsdtarFindsItCut) {
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
  const std::vector<MadeCase> cases{
      {"T.7Z", "cd src && 7z a -bd ../T.7Z . >/dev/null", Read7zDirectory, "7z"},
      {"T.TGZ", "tar -czf T.TGZ -C src .", ReadTarDirectory, "tar"},
      {"T.TAR", "tar -cf T.TAR -C src .", ReadTarDirectory, "tar"},
      {"T.CAB", "cd src && gcab -c ../T.CAB readme.txt ro.txt recent.txt docs/deep/a.c", ReadCabDirectory, "gcab"},
      {"T.ISO", "xorriso -as mkisofs -quiet -R -J -o T.ISO src 2>/dev/null", ReadIsoDirectory, "xorriso"},
      {"SAMPLE5.RAR", "cp '" + FixturePath("SAMPLE5.RAR") + "' .", ReadRarDirectory, "cp"},
  };
  for (const MadeCase& c : cases) {
    FreshPlatform();
    TempDir dir;
    MakeSource(dir);
    ASSERT_EQ(RunIn(dir.Path(), "(" + c.command + ") >/dev/null"), 0) << c.command;
    const std::string whole = ReadBytes(dir / c.archive);
    int marked = 0;
    for (int tenth = 1; tenth <= 9; ++tenth) {
      SCOPED_TRACE(c.archive + " cut at " + std::to_string(tenth) + "/10");
      WriteBytes(dir.Path(), c.archive, whole.substr(0, whole.size() * static_cast<size_t>(tenth) / 10));
      std::vector<ListedMember> listed;
      bool opened = false;
      const bool whole = BsdtarListing(dir / c.archive, listed, &opened);
      const TreeOutcome out = CatalogueArchiveTree(dir.Path(), c.archive, c.reader);
      EXPECT_EQ(!out.listings.empty(), opened);
      EXPECT_EQ(out.mark.empty(), whole || !opened) << out.mark;
      if (whole) ExpectAsBsdtarLists(dir / c.archive, out, true);
      const std::map<std::string, TreeEntry> ours = ByRealPath(out);
      for (const ListedMember& m : listed) EXPECT_TRUE(ours.count(m.path)) << m.path << ": listed before the cut";
      marked += !out.mark.empty();
    }
    if (c.archive == "T.TAR" || c.archive == "T.TGZ") {
      EXPECT_GT(marked, 0) << c.archive;
    }
  }
}

// The heap is checked as the other readers check it: an archive reached with 5000 bytes or less
// free is skipped silently, a member is made while 82 bytes are free; what was read stays, and
// the archive is not marked.
TEST(ArchivesOfToday, TheHeapIsCheckedAsForEveryReader) {
  TempDir dir;
  std::string names;
  for (int i = 1000; i < 1100; ++i) names += "'F" + std::to_string(i) + ".TXT', ";
  dir.Write("make.py",
            "import io, tarfile\n"
            "t = tarfile.open('MANY.TAR', 'w')\n"
            "for name in [" + names + "]:\n"
            "    info = tarfile.TarInfo(name); info.size = 1; t.addfile(info, io.BytesIO(b'x'))\n"
            "t.close()\n");
  ASSERT_EQ(RunIn(dir.Path(), "python3 make.py"), 0);
  constexpr int64_t kFixtureBytes = 2 * kNodeHeapBytes;  // the volume and the archive's entry
  FreshPlatform(5000 + kFixtureBytes);
  EXPECT_TRUE(CatalogueArchiveTree(dir.Path(), "MANY.TAR", ReadTarDirectory).listings.empty());
  EXPECT_FALSE(ScreenHas("TOO LITTLE MEMORY"));
  for (const auto& [afterListing, fit] :
       std::vector<std::pair<int64_t, size_t>>{{82 + 87 * kNodeHeapBytes, 88}, {81 + 87 * kNodeHeapBytes, 87}}) {
    SCOPED_TRACE(afterListing);
    FreshPlatform(afterListing + kNodeHeapBytes + kCommentHeapBytes + kFixtureBytes).Add(0x1C0D);
    const TreeOutcome out = CatalogueArchiveTree(dir.Path(), "MANY.TAR", ReadTarDirectory);
    EXPECT_EQ(out.listings.size(), 1u);
    EXPECT_EQ(out.entries.size(), fit);
    EXPECT_EQ(out.entries.front().dosPath, "F1000.TXT");
    EXPECT_EQ(out.mark, "");
    EXPECT_TRUE(ScreenHas("TOO LITTLE MEMORY FOR THIS OPERATION"));
  }
}

// The include masks act on the members as on files; folders always enter, as directories do.
TEST(ArchivesOfToday, MasksActOnMembersNotOnFolders) {
  FreshPlatform();
  TempDir dir;
  MakeSource(dir);
  ASSERT_EQ(RunIn(dir.Path(), "tar -cf M.TAR -C src readme.txt ro.txt docs"), 0);
  settings.includeOn = true;
  settings.includeMasks[0] = "*.C";
  for (int i = 1; i < 9; ++i) settings.includeMasks[static_cast<size_t>(i)] = "";
  std::set<std::string> real;
  for (const TreeEntry& e : CatalogueArchiveTree(dir.Path(), "M.TAR", ReadTarDirectory).entries) real.insert(e.realPath);
  EXPECT_EQ(real, (std::set<std::string>{"docs", "docs/deep", "docs/deep/a.c"}));
}

// A library that would take more memory than it may (here a dictionary of 64 MiB against a
// limit of 16) gives the archive up as damaged; the next archive is read as ever.
TEST(ArchivesOfToday, ALibraryThatWouldTakeTooMuchMemoryIsHeldToItsLimit) {
  FreshPlatform();
  TempDir dir;
  MakeSource(dir);
  ASSERT_EQ(RunIn(dir.Path(), "tar -cf - -C src readme.txt | xz -9e > BIG.TXZ && tar -cJf SMALL.TXZ -C src readme.txt"), 0);
  SetLibraryMemoryLimit(16 << 20);
  const TreeOutcome big = CatalogueArchiveTree(dir.Path(), "BIG.TXZ", ReadTarDirectory);
  const TreeOutcome small = CatalogueArchiveTree(dir.Path(), "SMALL.TXZ", ReadTarDirectory);
  SetLibraryMemoryLimit(0);
  EXPECT_EQ(big.mark, kTarCorruptMark);
  EXPECT_TRUE(big.entries.empty());
  EXPECT_EQ(small.mark, "");
  EXPECT_TRUE(ByRealPath(small).count("readme.txt"));
  const TreeOutcome again = CatalogueArchiveTree(dir.Path(), "BIG.TXZ", ReadTarDirectory);
  EXPECT_EQ(again.mark, "") << "within the program's own limit";
  EXPECT_TRUE(ByRealPath(again).count("readme.txt"));
}

}  // namespace
