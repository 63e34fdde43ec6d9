// The volume scan against real directory trees mapped as drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>
#include <sys/stat.h>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/drives/volume_reader.h"
#include "platform/files/dir_search.h"
#include "platform/files/io_result.h"
#include "platform/run/clock.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "scan_support.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Scans real directory trees in temporary directories and compares the nodes built from them with
// what is on the disk. Drive A stands for the fixture's directory, and each volume scanned through
// the fixture is kept for freeing at the end of the test. Some tests use the beforeEnterDirectory
// hook to change the disk while the walk is running, to show that it keeps its place and stays on
// the volume. The last test counts host calls to hold the cost of the walk steady whatever the
// depth.
class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
    MapDrive('A', disk.Path().string());
  }
  void TearDown() override {
    // The hook holds captures from the finished test, so it must not survive into the next one.
    beforeEnterDirectory = nullptr;
    for (CatalogNode* v : scanned) FreeSubtree(v);
  }
  // The volume is recorded even when the scan fails, because a node still comes back then. A test
  // that frees a volume itself or hands it to the catalogue must take it off scanned first, or
  // TearDown would free it a second time.
  CatalogNode* Scan(const std::string& source = "A", bool asPath = false) {
    bool ok = false;
    CatalogNode* v = ScanSource(source, asPath, ok);
    scanned.push_back(v);
    lastOk = ok;
    return v;
  }
  TempDir disk;
  std::vector<CatalogNode*> scanned;
  bool lastOk = false;
};

TEST_F(ScanTest, BuildsOneListingPerDirectoryInReverseCreationOrder) {
  // This file in the root supplies the volume label. Its line break is dropped and a colon is
  // added, giving WORK:.
  disk.Write(".DVLABEL", "WORK\n");
  disk.Write("README", "no dot");
  disk.Write("A.TXT", "hello");
  disk.Write("DOCS/B.TXT", "bb");
  disk.Write("DOCS/OLD/C.TXT", "ccc");
  disk.Write("RO.TXT", "read only");
  disk.Write(".hidden", "never catalogued");
  // Without write permission for anyone the file gets the DOS read-only attribute checked below.
  fs::permissions(disk / "RO.TXT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SetLocalTime(disk / "A.TXT", 1994, 5, 20, 17, 45, 10);
  settings.nextDiskNumber = 7;
  settings.currentCategory = 2;

  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  EXPECT_EQ(v->Name(), "WORK:");
  // The DOS volume label bit 0x08 together with the directory bit 0x10.
  EXPECT_EQ(v->attr, 0x18);
  EXPECT_EQ(v->diskNumber, 7);
  EXPECT_EQ(v->Category(), "GAMES     ");
  EXPECT_EQ(ScreenText(24, 16, 4), "WORK");
  // Each new listing goes in front of the earlier ones, so the root, made first, comes last.
  EXPECT_EQ(ListingPaths(v), (std::vector<std::string>{"\\DOCS\\OLD", "\\DOCS", ""}));

  CatalogNode* root = ListingOf(v, "");
  // Entries within a listing are in name order, unlike the listings. The names that begin with a
  // dot, the label file among them, are left out.
  EXPECT_EQ(EntryNames(root), (std::vector<std::string>{"A.TXT", "DOCS", "README", "RO.TXT"}));
  for (CatalogNode* e = root->child; e; e = e->next) {
    EXPECT_EQ(e->diskNumber, 7) << e->Name();
    EXPECT_EQ(e->Category(), "GAMES     ") << e->Name();
    EXPECT_FALSE(e->HasComment()) << e->Name();
  }
  // The steps through next below rely on that order: A.TXT, DOCS, README, RO.TXT.
  CatalogNode* a = root->child;
  EXPECT_EQ(a->bytes, 5);
  EXPECT_EQ(a->stamp, PackDateTime(DateTime{1994, 5, 20, 17, 45, 10}));
  CatalogNode* docs = a->next;
  EXPECT_EQ(docs->attr & 0x10, 0x10);
  // A directory has no size of its own; -1 tells it apart from an empty file.
  EXPECT_EQ(docs->bytes, -1);
  CatalogNode* ro = docs->next->next;
  EXPECT_EQ(ro->attr & 0x01, 0x01) << "read-only files enter with their attribute";
  EXPECT_EQ(EntryNames(ListingOf(v, "\\DOCS\\OLD")), std::vector<std::string>{"C.TXT"});
  EXPECT_EQ(CurrentDirectory(), "A:\\") << "the walk ends where it began";
}

TEST_F(ScanTest, VolumeNamesFromLabelsAndPaths) {
  disk.Write("GAMES/DOOM/X.EXE", "x");
  disk.Write("DOCS/OLD1/Y.TXT", "y");
  CatalogNode* none = Scan();
  EXPECT_EQ(none->Name(), ":");
  EXPECT_EQ(ScreenText(24, 16, 17), "<no volume label>");

  disk.Write(".DVLABEL", "MY DISK   ");
  EXPECT_EQ(Scan()->Name(), "MY DISK:") << "trailing blanks go, inner blanks stay";

  CatalogNode* path = Scan("A:\\GAMES", true);
  ASSERT_TRUE(lastOk);
  EXPECT_EQ(path->Name(), "A:\\GAMES:");
  EXPECT_EQ(ScreenText(24, 16, 8), "A:\\GAMES");
  // Paths are counted from the directory that was scanned, so this is \DOOM and not \GAMES\DOOM.
  EXPECT_EQ(ListingPaths(path), (std::vector<std::string>{"\\DOOM", ""}));
  EXPECT_EQ(path->bytes, static_cast<double>(path->stamp)) << "a path volume's bytes are its time";
  // This path fills all 12 characters, leaving no room for the colon, while A:\GAMES has 8 and
  // keeps it.
  EXPECT_EQ(Scan("A:\\DOCS\\OLD1", true)->Name(), "A:\\DOCS\\OLD1") << "the colon is cut at 12";
  EXPECT_EQ(ScreenText(24, 16, 12), "A:\\DOCS\\OLD1") << "shown whole, as it has no colon";
}

TEST_F(ScanTest, SourcesThatCannotBeEnteredShowTheErrorAndBuildNothing) {
  const struct {
    const char* source;
    bool asPath;
  } cases[] = {{"Q", false}, {"A:\\MISSING", true}, {"\x1B", true}, {"", true}};
  for (const auto& c : cases) {
    Keys().Add(keys::kEnter);  // for the I/O error box
    CatalogNode* v = Scan(c.source, c.asPath);
    EXPECT_FALSE(lastOk) << c.source;
    // A failed scan still returns a volume node, but one without listings.
    EXPECT_EQ(v->child, nullptr) << c.source;
    EXPECT_EQ(Keys().Remaining(), 0u) << "the error box took its key: " << c.source;
  }
}

TEST_F(ScanTest, ASubdirectoryThatCannotBeEnteredIsSkippedAndTheWalkStaysInPlace) {
  disk.Write("A.TXT", "a");
  disk.Write("GONE/G.TXT", "g");
  disk.Write("SUB/KEEP.TXT", "k");
  disk.Write("SUB/VANISH.TXT", "v");
  disk.Write("ZED/Z.TXT", "z");
  // The hook runs when the parent has been listed but the named directory has not yet been
  // entered. GONE therefore has its entry in the root before it is removed, while VANISH.TXT goes
  // before SUB is read and gets none.
  beforeEnterDirectory = [this](const std::string& name) {
    if (name == "GONE") fs::remove_all(disk / "GONE");
    if (name == "SUB") fs::remove(disk / "SUB" / "VANISH.TXT");  // a file vanishing meanwhile
  };
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  // The root is listed once, the entry of the lost directory stays, its siblings are read.
  EXPECT_EQ(ListingPaths(v), (std::vector<std::string>{"\\ZED", "\\SUB", ""}));
  EXPECT_EQ(EntryNames(ListingOf(v, "")), (std::vector<std::string>{"A.TXT", "GONE", "SUB", "ZED"}));
  EXPECT_EQ(EntryNames(ListingOf(v, "\\SUB")), std::vector<std::string>{"KEEP.TXT"});
  EXPECT_EQ(EntryNames(ListingOf(v, "\\ZED")), std::vector<std::string>{"Z.TXT"});
  EXPECT_EQ(CurrentDirectory(), "A:\\");
}

TEST_F(ScanTest, ADirectoryRemovedWhileItIsReadEndsOnlyItsOwnListing) {
  disk.Write("SUB/INNER/I.TXT", "i");
  disk.Write("TAIL/T.TXT", "t");
  beforeEnterDirectory = [this](const std::string& name) {
    // Entering INNER succeeds, but its parent is gone when the walk comes back.
    if (name == "INNER") fs::remove_all(disk / "SUB");
  };
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  EXPECT_NE(ListingOf(v, "\\TAIL"), nullptr) << "the walk goes on from the root";
  EXPECT_EQ(CurrentDirectory(), "A:\\");
  // A walk that lost its place could read a directory again; inserting a path already in the set
  // fails and names it.
  std::set<std::string> unique;
  for (const std::string& p : ListingPaths(v)) EXPECT_TRUE(unique.insert(p).second) << "listed twice: " << p;
}

TEST_F(ScanTest, DeepTreesAreCataloguedWhole) {
  // Thirty levels of long names, each an alias of eight: a path of 270 characters below the root.
  std::string relative;
  for (int level = 0; level < 30; ++level) relative += "Level " + std::to_string(level) + " of a deep tree/";
  disk.Write(relative + "The deepest file.txt", "d");
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  const std::vector<std::string> paths = ListingPaths(v);
  // Thirty nested directories and the root.
  ASSERT_EQ(paths.size(), 31u) << "every directory has its listing";
  std::set<std::string> unique(paths.begin(), paths.end());
  EXPECT_EQ(unique.size(), paths.size());
  // The deepest listing was made last and so stands first. Each level adds a backslash and an
  // alias of eight characters, which makes 30 times 9, or 270.
  EXPECT_EQ(paths.front().size(), 30u * 9) << paths.front();
  EXPECT_EQ(EntryNames(ListingOf(v, paths.front())), std::vector<std::string>{DosNameFor("The deepest file.txt")});
  EXPECT_EQ(unlistedDirectories.count, 0u);

  // Catalogued, written and read back: the same tree, every listing found by its whole path.
  v->name.Set("DEEP:");
  PrefixListingPaths(v);
  InsertSorted(v, catalog.root);
  // The volume now belongs to the catalogue, so TearDown must not free it as well.
  scanned.pop_back();
  TempDir out;
  MapDrive('O', out.Path().string());
  ASSERT_TRUE(WriteCatalogNodes("O:\\DEEP.CAT"));
  const std::string written = out.Read("DEEP.CAT");
  // Paths and names are copied as text now, because the nodes are not to be used once the
  // catalogue is replaced.
  std::vector<std::string> before;
  for (CatalogNode* l = v->child; l; l = l->next)
    for (CatalogNode* e = l->child; e; e = e->next) before.push_back(l->CommentText() + "|" + e->Name());
  // An empty catalogue makes sure that DEEP: can only come from the file.
  NewCatalog();
  ASSERT_TRUE(ReadCatalogNodes("O:\\DEEP.CAT"));
  ASSERT_FALSE(catalog.catalogIoError);
  CatalogNode* back = FindChild("DEEP:", catalog.root);
  ASSERT_NE(back, nullptr);
  std::vector<std::string> after;
  for (CatalogNode* l = back->child; l; l = l->next) {
    // The very same node must come back. If long paths were cut short, several levels would share
    // one path and the search would stop at the wrong listing.
    EXPECT_EQ(FindByPath(l->CommentText()), l);
    for (CatalogNode* e = l->child; e; e = e->next) after.push_back(l->CommentText() + "|" + e->Name());
  }
  EXPECT_EQ(after, before);
  ASSERT_TRUE(WriteCatalogNodes("O:\\AGAIN.CAT"));
  EXPECT_EQ(out.Read("AGAIN.CAT"), written) << "written back byte for byte";
}

TEST_F(ScanTest, ADirectorySwappedForALinkWhileTheWalkRunsIsNotFollowed) {
  // Listed as a directory, a link by the time it is entered: the walk never leaves the volume.
  TempDir outside;
  outside.Write("SECRET.TXT", "not on this volume");
  disk.Write("SUB/A.TXT", "a");
  disk.Write("Z.TXT", "z");
  beforeEnterDirectory = [&](const std::string& name) {
    if (name != "SUB") return;
    fs::remove_all(disk / "SUB");
    // The link takes the directory's name, so only a check at the moment of entering can tell the
    // two apart.
    fs::create_directory_symlink(outside.Path(), disk / "SUB");
  };
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  EXPECT_EQ(ListingPaths(v), std::vector<std::string>{""});
  // The entry for SUB was made before the swap and stays, though no listing belongs to it.
  EXPECT_EQ(EntryNames(ListingOf(v, "")), (std::vector<std::string>{"SUB", "Z.TXT"}));
  // The directory that was not entered is counted, and the path of the first such one is kept.
  EXPECT_EQ(unlistedDirectories.count, 1u);
  EXPECT_EQ(unlistedDirectories.first, "\\SUB");
}

TEST_F(ScanTest, LinksAreNeverFollowedIntoALoop) {
  disk.Write("SUB/A.TXT", "a");
  // UP leads back to the parent and SELF to the root, so following either would never end.
  fs::create_directory_symlink("..", disk / "SUB" / "UP");
  fs::create_directory_symlink(disk.Path(), disk / "SELF");
  fs::create_symlink("A.TXT", disk / "SUB" / "LINK.TXT");
  fs::create_symlink("NOWHERE", disk / "DANGLE");
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  EXPECT_EQ(ListingPaths(v), (std::vector<std::string>{"\\SUB", ""}));
  // Links to directories and links without a target get no entry at all, so SELF and DANGLE are
  // both absent.
  EXPECT_EQ(EntryNames(ListingOf(v, "")), std::vector<std::string>{"SUB"});
  EXPECT_EQ(EntryNames(ListingOf(v, "\\SUB")), (std::vector<std::string>{"A.TXT", "LINK.TXT"}))
      << "a link to a file is that file";
}

TEST_F(ScanTest, OddHostNamesBecomeStableDosNames) {
  // These cover a blank, a control character, bytes that are not valid UTF-8, a character outside
  // the DOS set, lower case, and more than one dot.
  const std::vector<std::string> hostNames = {"with blank.txt", "ctl\x01name", "bad\xff\xfeutf8",
                                              "snow\xe2\x98\x83man.txt", "lower.txt", "Mixed.Case.Name.txt"};
  for (const std::string& n : hostNames) disk.Write(n, n);
  CatalogNode* first = Scan();
  ASSERT_TRUE(lastOk);
  const std::vector<std::string> names = EntryNames(ListingOf(first, ""));
  // As many names as files: no two host names fell together on one DOS name.
  EXPECT_EQ(names.size(), hostNames.size());
  for (const std::string& n : names) {
    // Eight characters, a dot and three more make 12.
    EXPECT_LE(n.size(), 12u) << n;
    EXPECT_TRUE(std::none_of(n.begin(), n.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; })) << n;
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The new file needs an alias as well, and giving it one must not shift the aliases the others
  // already have.
  disk.Write("added later.txt", "x");
  const std::vector<std::string> again = EntryNames(ListingOf(Scan(), ""));
  EXPECT_EQ(again.size(), names.size() + 1);
  for (const std::string& n : names) {
    EXPECT_NE(std::find(again.begin(), again.end(), n), again.end()) << "alias changed: " << n;
  }
}

TEST_F(ScanTest, MasksApplyToFilesNotDirectoriesAndArchivesOnlyWhenReadingIsOn) {
  disk.Write("TEMP/KEEP.TXT", "k");
  disk.Write("TEMP.TXT", "t");
  disk.Write("PACK.ZIP", "not really a zip");
  disk.Write("DATA.ARJ", "not read");
  settings.excludeOn = true;
  // The mask fits both the file TEMP.TXT and the directory TEMP. Only the file is dropped; the
  // directory is listed and its contents are read.
  settings.excludeMasks[0] = "TEMP*";
  CatalogNode* v = Scan();
  ASSERT_TRUE(lastOk);
  EXPECT_EQ(EntryNames(ListingOf(v, "")), (std::vector<std::string>{"DATA.ARJ", "PACK.ZIP", "TEMP"}));
  EXPECT_EQ(EntryNames(ListingOf(v, "\\TEMP")), std::vector<std::string>{"KEEP.TXT"});
  // The archive still has its entry in the root as an ordinary file; what it lacks is a listing of
  // its own.
  EXPECT_EQ(ListingOf(v, "\\PACK.ZIP"), nullptr) << "archive reading is off";
  settings.archiveRead = true;
  EXPECT_EQ(ListingOf(Scan(), "\\DATA.ARJ"), nullptr) << "ARJ archives are not read";
}

TEST_F(ScanTest, AFullHeapDiscardsTheVolumeAndShowsTheMemoryBox) {
  // Far more entries than the small heap set below can hold.
  for (int i = 0; i < 300; ++i) disk.Write("F" + std::to_string(i) + ".TXT", "x");
  disk.Write("SUB/S.TXT", "s");
  // Starting the platform again with a small heap undoes the fixture's setup, so the drive and the
  // catalogue are set up again. The files on the disk are untouched.
  FreshPlatform(12000);
  MapDrive('A', disk.Path().string());
  NewCatalog();
  // Measured after the catalogue exists, so that its own share of the heap does not enter the
  // comparison.
  const int64_t before = HeapFree();
  Keys().Add(keys::kEnter);  // for the memory box
  CatalogNode* v = Scan();
  EXPECT_FALSE(lastOk);
  EXPECT_TRUE(catalog.memoryLow);
  EXPECT_EQ(Keys().Remaining(), 0u);
  // Freed here and not in TearDown, because the heap is compared straight afterwards.
  scanned.pop_back();
  FreeSubtree(v);
  EXPECT_EQ(HeapFree(), before) << "discarding the volume gives back all it took";
}

}  // namespace

namespace {

// What the walk asks of the host, counted: every directory is opened relative to its parent,
// checked to be on the volume, read to its end and closed (5 calls; the start directory needs
// no check), every entry looked at once (a link twice). Depth changes nothing.
constexpr uint64_t kCallsPerDirectory = 5;
constexpr uint64_t kCallsForTheStart = 4;

// Walks the tree under dir and returns the number of host calls this took. It calls ScanDirectory
// on a bare node instead of going through ScanSource, so only the walk itself is measured.
uint64_t WalkCalls(const fs::path& dir) {
  MapDrive('A', dir.string());
  ChangeDirectory("A:\\");
  IoResult();
  CatalogNode* volume = AllocateNode();
  // The counter runs on from earlier work, so it is read after the drive has been set up and only
  // the difference is returned.
  const uint64_t before = HostVolumeCalls();
  ScanDirectory(volume, "");
  const uint64_t calls = HostVolumeCalls() - before;
  FreeSubtree(volume);
  return calls;
}

TEST(WalkCost, EachDirectoryAndEntryCostsTheSameAtEveryDepth) {
  FreshPlatform();
  NewCatalog();
  TempDir wide, deep;
  // The same 21 directories and 120 entries, side by side and nested 21 deep.
  std::string chain;
  for (int d = 0; d < 20; ++d) {
    for (int f = 0; f < 5; ++f) wide.Write("D" + std::to_string(d) + "/file " + std::to_string(f) + ".txt", "x");
    // Lengthened in each pass, so every level holds five files and, except for the last, one
    // further directory.
    chain += "Level number " + std::to_string(d) + "/";
    for (int f = 0; f < 5; ++f) deep.Write(chain + "file " + std::to_string(f) + ".txt", "x");
  }
  // 4 for the start, 20 times 5 for the other directories, and one look for each of the 100 files
  // and 20 directory entries: 224 in all.
  const uint64_t expected = kCallsForTheStart + 20 * kCallsPerDirectory + 120;
  EXPECT_EQ(WalkCalls(wide.Path()), expected);
  EXPECT_EQ(WalkCalls(deep.Path()), expected);
  // Hidden entries are passed over by name; a link is looked at twice.
  deep.Write(".hidden", "h");
  fs::create_symlink("Level number 0", deep / "LINK");
  // The two extra calls are the two looks at the link. It is not entered, so no directory calls
  // come on top, and the hidden file adds none.
  EXPECT_EQ(WalkCalls(deep.Path()), expected + 2);
}

}  // namespace
