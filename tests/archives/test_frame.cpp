// What the shared frame does around every reader: the listing node and progress line, opening
// read-only, the open-failure box, the heap reserves, the mask lists, and the call from the scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archives/archive_fixtures.h"
#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "scan/archives/archive_reader.h"
#include "scan/volume_scan.h"
#include "ui/screen_helpers.h"

namespace {

namespace fs = std::filesystem;

// Numbering starts at 1000, so all names have four digits and sort in the order they are stored: a
// count of 100 gives F1000 to F1099. Each entry holds one byte, which keeps the archives small.
std::vector<Entry> Numbered(int count, const std::string& ext = ".TXT") {
  std::vector<Entry> es;
  for (int i = 0; i < count; ++i) es.push_back({"F" + std::to_string(1000 + i) + ext, "d"});
  return es;
}

// Keeps catalogue order and repeated names, so comparing the result checks the order of the
// members as well as which ones are there.
std::vector<std::string> Names(const Outcome& out) {
  std::vector<std::string> names;
  for (const Member& m : out.members) names.push_back(m.name);
  return names;
}


// The path given as the last argument is the archive's folder inside the volume, not its host
// folder; listing and progress line both join it to the file name. The screen is compared over all
// 43 cells: the path fills 20 and the rest must be blank, so the remains of a longer path would
// fail too.
TEST(ArchiveFrame, ListingNodeCommentAndProgressLine) {
  FreshPlatform();
  TempDir dir;
  WriteBytes(dir.Path(), "PACK.ZIP", ZipBytes({{"A.TXT", "a"}}));
  Outcome out = CatalogueArchive(dir.Path(), "PACK.ZIP", ReadZipDirectory, "\\UTILS\\DEEP");
  EXPECT_EQ(out.listingPath, "\\UTILS\\DEEP\\PACK.ZIP");
  EXPECT_EQ(ScreenText(24, 15, 43), PadRight("\\UTILS\\DEEP\\PACK.ZIP", 43));
}

TEST(ArchiveFrame, ReadOnlyArchivesAreCatalogued) {
  FreshPlatform();
  TempDir dir;
  const fs::path media = dir / "CDROM";
  fs::create_directories(media);
  WriteBytes(media, "PACK.ZIP", ZipBytes({{"A.TXT", "a"}, {"B.TXT", "bb"}}));
  WriteBytes(media, "OLD.LZH", LzhBytes({{"C.TXT", "ccc"}}));
  fs::permissions(media / "PACK.ZIP", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(media / "OLD.LZH", fs::perms::owner_read | fs::perms::group_read);
  // The folder loses its write permission as well, as on read-only media. The execute bit stays,
  // because without it the files inside could not be reached by name.
  fs::permissions(media, fs::perms::owner_read | fs::perms::owner_exec);
  Outcome zip = CatalogueArchive(media, "PACK.ZIP", ReadZipDirectory);
  Outcome lzh = CatalogueArchive(media, "OLD.LZH", ReadLzhDirectory);
  // Write permission must come back before the TempDir goes out of scope, as files cannot be
  // removed from a folder that is not writable.
  fs::permissions(media, fs::perms::owner_all);
  EXPECT_EQ(Names(zip), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(Names(lzh), (std::vector<std::string>{"C.TXT"}));
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST(ArchiveFrame, AnArchiveThatCannotBeOpenedGetsTheErrorBox) {
  FreshPlatform().Add(0x1C0D);
  TempDir dir;
  // GONE.ZIP is never written, so the open itself fails and no reader gets to see any bytes.
  Outcome out = CatalogueArchive(dir.Path(), "GONE.ZIP", ReadZipDirectory);
  EXPECT_FALSE(out.listed);
  EXPECT_EQ(out.mark, "");
  EXPECT_TRUE(ScreenHas("ERROR - contents ofGONE.ZIP not cataloged"));
  EXPECT_TRUE(TheKeyboard().KeyWaiting());  // the box leaves its key for what follows
  EXPECT_EQ(PendingIoResult(), 0);          // the failed open leaves nothing for later boxes
}

// CatalogueArchive's volume and archive entry take 110 bytes before the reader starts.
constexpr int64_t kFixtureBytes = 2 * kNodeHeapBytes;

// The two runs are one byte apart on either side of the limit. With 5110 bytes in all, the
// fixture's 110 leave exactly 5000 and the archive is skipped; with 5111 they leave 5001 and it is
// listed.
TEST(ArchiveFrame, AnArchiveReachedWithTooLittleHeapIsSkippedSilently) {
  TempDir dir;
  WriteBytes(dir.Path(), "PACK.ZIP", ZipBytes({{"A.TXT", "a"}}));
  FreshPlatform(5000 + kFixtureBytes);
  Outcome skipped = CatalogueArchive(dir.Path(), "PACK.ZIP", ReadZipDirectory);
  EXPECT_FALSE(skipped.listed);
  EXPECT_FALSE(ScreenHas("TOO LITTLE MEMORY"));
  FreshPlatform(5001 + kFixtureBytes);
  EXPECT_TRUE(CatalogueArchive(dir.Path(), "PACK.ZIP", ReadZipDirectory).listed);
}

TEST(ArchiveFrame, HeapRunningOutInTheMemberListKeepsWhatWasRead) {
  TempDir dir;
  // A hundred members are more than either budget can hold, so it is the heap that ends the list
  // and not the end of the archive.
  WriteBytes(dir.Path(), "MANY.ZIP", ZipBytes(Numbered(100)));
  WriteBytes(dir.Path(), "MANY.ZOO", ZooBytes(Numbered(100)));
  const std::vector<std::pair<std::string, ArchiveReader>> readers{
      {"MANY.ZIP", ReadZipDirectory}, {"MANY.ZOO", ReadZooDirectory}};
  // Free bytes after the listing node and its comment, and the members that fit: a member is
  // still made with exactly 82 bytes free, not with 81.
  const std::vector<std::pair<int64_t, size_t>> budgets{
      {82 + 87 * kNodeHeapBytes, 88}, {81 + 87 * kNodeHeapBytes, 87}};
  for (const auto& [file, reader] : readers) {
    for (const auto& [afterListing, fit] : budgets) {
      SCOPED_TRACE(file + " " + std::to_string(afterListing));
      // Everything used up before the first member is added on top, so that afterListing is what
      // the members alone can spend. Each takes one node of 55 bytes: from 82 + 87 * 55 = 4867, 87
      // members leave 82 and one more is made; from 4866 they leave 81 and the reading stops.
      FreshPlatform(afterListing + kNodeHeapBytes + kCommentHeapBytes + kFixtureBytes).Add(0x1C0D);
      Outcome out = CatalogueArchive(dir.Path(), file, reader);
      EXPECT_TRUE(out.listed);
      EXPECT_EQ(out.members.size(), fit);
      EXPECT_EQ(out.members.front().name, "F1000.TXT");
      // Running out of heap is not damage to the archive, so the shortened listing carries no
      // mark.
      EXPECT_EQ(out.mark, "");
      EXPECT_TRUE(ScreenHas("TOO LITTLE MEMORY FOR THIS OPERATION"));
    }
  }
}

// Masks are compared with the name as stored, before it is put in capitals for the catalogue. That
// is why a.txt passes an exclude of *.TXT and still appears as A.TXT.
TEST(ArchiveFrame, MaskListsActOnMemberNames) {
  TempDir dir;
  const std::vector<Entry> mixed{{"A.TXT", "1"}, {"B.EXE", "2"}, {"C.TXT", "3"}};
  const std::vector<Entry> lower{{"a.txt", "1"}, {"b.exe", "2"}};
  WriteBytes(dir.Path(), "MIXED.ZIP", ZipBytes(mixed));
  WriteBytes(dir.Path(), "MIXED.ARC", ArcBytes(mixed));
  WriteBytes(dir.Path(), "MIXED.LZH", LzhBytes(mixed));
  WriteBytes(dir.Path(), "LOWER.ZOO", ZooBytes(lower));
  struct MaskCase {
    std::string label;
    bool includeOn, excludeOn;
    std::string mask;
    std::string file;
    ArchiveReader reader;
    std::vector<std::string> names;
  };
  const std::vector<MaskCase> cases{
      {"include *.TXT", true, false, "*.TXT", "MIXED.ZIP", ReadZipDirectory, {"A.TXT", "C.TXT"}},
      {"include *.TXT, ARC", true, false, "*.TXT", "MIXED.ARC", ReadArcDirectory,
       {"A.TXT", "C.TXT"}},
      {"exclude *.TXT", false, true, "*.TXT", "MIXED.LZH", ReadLzhDirectory, {"B.EXE"}},
      {"include matching none: the listing stays, empty", true, false, "*.COM", "MIXED.ZIP",
       ReadZipDirectory, {}},
      {"ZOO names stored in lower case never match upper-case includes", true, false, "*.TXT",
       "LOWER.ZOO", ReadZooDirectory, {}},
      {"...nor upper-case excludes", false, true, "*.TXT", "LOWER.ZOO", ReadZooDirectory,
       {"A.TXT", "B.EXE"}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.label);
    FreshPlatform();
    settings.includeOn = c.includeOn;
    settings.excludeOn = c.excludeOn;
    // Both lists get the same mask while each case turns on one switch, so a list that acted while
    // switched off would change the names and fail the case.
    settings.includeMasks = {c.mask, "", "", "", "", "", "", "", ""};
    settings.excludeMasks = {c.mask, "", "", "", "", "", "", "", ""};
    Outcome out = CatalogueArchive(dir.Path(), c.file, c.reader);
    EXPECT_TRUE(out.listed);
    EXPECT_EQ(Names(out), c.names);
  }
}

// The names are equal, so the sizes tell the members apart: "first" has 5 bytes and "second!" has
// 7.
TEST(ArchiveFrame, MembersOfTheSameNameBothAppear) {
  FreshPlatform();
  TempDir dir;
  WriteBytes(dir.Path(), "TWICE.ZIP", ZipBytes({{"A.TXT", "first"}, {"A.TXT", "second!"}}));
  Outcome out = CatalogueArchive(dir.Path(), "TWICE.ZIP", ReadZipDirectory);
  ASSERT_EQ(out.members.size(), 2u);
  EXPECT_EQ(out.members[0].bytes, 7);  // the later one first
  EXPECT_EQ(out.members[1].bytes, 5);
}

// The scan hands each archive to its reader; ARJ files stay plain entries.
TEST(ArchiveFrame, TheScanCataloguesArchivesOfEveryKind) {
  FreshPlatform();
  TempDir dir;
  WriteBytes(dir.Path(), "UTILS/PACK.ZIP", ZipBytes({{"Z.TXT", "z"}}));
  WriteBytes(dir.Path(), "DATA.PAK", ArcBytes({{"P.TXT", "p"}}, 10));
  WriteBytes(dir.Path(), "OLD.LZH", LzhBytes({{"L.TXT", "l"}}));
  WriteBytes(dir.Path(), "MORE.ZOO", ZooBytes({{"o.txt", "o"}}));
  WriteBytes(dir.Path(), "TOOLS.ARJ", std::string("\x60\xEA", 2) + std::string(100, 'j'));
  settings.archiveRead = true;
  MapDrive('D', dir.Path().string());
  ChangeDirectory("D:\\");
  // Clears any result left by the change of directory, so the scan does not start with an old one
  // pending.
  DiscardIoResult();
  CatalogNode* volume = AllocateNode();
  volume->name.Set("VOL:");
  ScanDirectory(volume, "");
  std::map<std::string, std::vector<std::string>> listings;
  CatalogNode* arj = nullptr;
  // Listings are siblings directly under the volume, even for an archive in a subfolder, so one
  // flat loop finds them all; the comment of each holds its path.
  for (CatalogNode* l = volume->child; l != nullptr; l = l->next) {
    // Indexing the map makes the key even when a listing has no members, so empty listings count
    // in the total below.
    auto& names = listings[l->CommentText()];
    for (CatalogNode* m = l->child; m != nullptr; m = m->next) {
      names.push_back(m->Name());
      if (m->Name() == "TOOLS.ARJ") arj = m;
    }
  }
  EXPECT_EQ(listings["\\UTILS\\PACK.ZIP"], std::vector<std::string>{"Z.TXT"});
  EXPECT_EQ(listings["\\DATA.PAK"], std::vector<std::string>{"P.TXT"});
  EXPECT_EQ(listings["\\OLD.LZH"], std::vector<std::string>{"L.TXT"});
  EXPECT_EQ(listings["\\MORE.ZOO"], std::vector<std::string>{"O.TXT"});
  // count is used here because indexing would add the very key that must be absent and spoil the
  // size check that follows.
  EXPECT_EQ(listings.count("\\TOOLS.ARJ"), 0u);
  EXPECT_EQ(listings.size(), 6u);  // the root, UTILS and the four archives
  ASSERT_NE(arj, nullptr);
  EXPECT_FALSE(arj->HasComment());
  // The test allocated the volume itself, so it also frees it, with everything the scan hung
  // below; arj points into that tree and must not be used afterwards.
  FreeSubtree(volume);
}

}  // namespace
