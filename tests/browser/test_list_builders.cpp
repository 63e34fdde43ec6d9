// The lists of the browser's levels: which entries each holds and in what order, the memory
// test before a list is built, and freeing the removed entries of a list.
#include <gtest/gtest.h>

#include "browser/list_builders.h"
#include "browser/purge.h"
#include "browser_fixture.h"
#include "catalog/masks.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"

namespace {

class ListBuildersTest : public BrowserTest {
 protected:
  // Two volumes; WORK: has its root directory and \DOCS, GAMES: one directory; the listings
  // are created root first, so the newest stands first under its volume.
  void SetUp() override {
    BrowserTest::SetUp();
    work = Volume("WORK:", 1, "C LANG");
    CatalogNode* root = Listing(work, "WORK:");
    Entry(root, "DOCS", 0x10, -1);
    Entry(root, "RO", 0x11, -1);
    Entry(root, "CC.EXE");
    Entry(root, "README.TXT");
    docs = Listing(work, "WORK:\\DOCS");
    Entry(docs, "LETTER.DOC");
    Entry(docs, "TOOL.COM");
    games = Volume("GAMES:", 2, "GAMES");
    CatalogNode* top = Listing(games, "GAMES:");
    Entry(top, "PACMAN.EXE");
    Entry(top, "PACMAN.DAT");
  }
  CatalogNode *work = nullptr, *docs = nullptr, *games = nullptr;
};

TEST_F(ListBuildersTest, TheViewHoldsEveryEntryInVolumeListingAndSiblingOrder) {
  const std::vector<std::string> all = {"PACMAN.DAT", "PACMAN.EXE", "LETTER.DOC", "TOOL.COM",
                                        "CC.EXE",     "DOCS",       "README.TXT", "RO"};
  ASSERT_EQ(CountAllListed(), all.size());
  NodeList list;
  ASSERT_TRUE(BuildAllListed(CountAllListed(), list));
  EXPECT_EQ(Names(list), all);
  list.Free();

  settings.includeOn = true;
  settings.includeMasks = {"*.COM", "*.EXE", "", "", "", "", "", "", ""};
  maskBuffer = "*.ZIP";  // a search text
  const uint32_t n = CountAllListed();
  ASSERT_TRUE(BuildAllListed(n, list));
  // The read-only directory goes through the masks like a file; the plain one does not.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"PACMAN.EXE", "TOOL.COM", "CC.EXE", "DOCS"}));
  EXPECT_EQ(maskBuffer, "*.EXE") << "the last mask tested replaces the search text";
  list.Free();
}

TEST_F(ListBuildersTest, DirectoryVolumeAndCategoryLists) {
  settings.includeOn = true;
  settings.includeMasks = {"*.DOC", "", "", "", "", "", "", "", ""};
  NodeList list;
  ASSERT_EQ(CountListed(docs), 1u);
  ASSERT_TRUE(BuildListed(docs, 1, list));
  EXPECT_EQ(Names(list), std::vector<std::string>{"LETTER.DOC"});
  // Volumes always pass the masks.
  ASSERT_EQ(CountListed(catalog.root), 2u);
  ASSERT_TRUE(BuildListed(catalog.root, 2, list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"GAMES:", "WORK:"}));
  EXPECT_EQ(CountListed(nullptr), 0u);
  ASSERT_TRUE(BuildListed(nullptr, 0, list));
  EXPECT_EQ(list.count, 0u);
  // Limit: every entry of the category, whatever the masks.
  ASSERT_EQ(CountCategory("C LANG    "), 6u);
  ASSERT_TRUE(BuildCategoryList(6, "C LANG    ", list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"LETTER.DOC", "TOOL.COM", "CC.EXE", "DOCS",
                                                   "README.TXT", "RO"}));
  EXPECT_EQ(CountCategory("C LANG"), 0u) << "the category is compared padded";
  list.Free();
}

TEST_F(ListBuildersTest, ABuildLeavesTheMaskTheLastFilteredEntryWasTestedWith) {
  settings.includeOn = true;
  settings.includeMasks = {"*.COM", "*.EXE", "", "", "", "", "", "", ""};
  CatalogNode* listing = Listing(work, "WORK:\\BIN");
  Entry(listing, "A.COM");
  Entry(listing, "SUB", 0x10, -1);  // plain directories are never tested
  NodeList list;
  maskBuffer = "search";
  ASSERT_EQ(CountListed(listing), 2u);
  EXPECT_EQ(maskBuffer, "*.COM");
  maskBuffer = "search";
  ASSERT_TRUE(BuildListed(listing, 2, list));
  EXPECT_EQ(maskBuffer, "*.COM");
  // A list of volumes tests no mask at all.
  maskBuffer = "search";
  ASSERT_TRUE(BuildListed(catalog.root, CountListed(catalog.root), list));
  EXPECT_EQ(maskBuffer, "search");
  list.Free();
}

TEST_F(ListBuildersTest, EmptyCatalogueAndVolumesWithoutEntries) {
  FreeSubtree(work);
  FreeSubtree(games);
  for (const char* name : {"A:", "B:", "C:"}) Listing(Volume(name), name);
  NodeList list;
  EXPECT_EQ(CountAllListed(), 0u);
  ASSERT_TRUE(BuildAllListed(0, list));
  EXPECT_EQ(list.count, 0u);
  list.Free();
}

TEST_F(ListBuildersTest, AListIsRefusedWhenItWouldTakeTheLastOfTheHeap) {
  const uint32_t n = CountAllListed();  // 8 entries: 34 bytes
  const Screen before = TheScreen();
  NodeList list;
  HeapSetBudget(NodeListHeapBytes(n));
  EXPECT_FALSE(BuildAllListed(n, list));
  EXPECT_FALSE(BuildListed(catalog.root, n, list));
  EXPECT_FALSE(BuildCategoryList(n, "C LANG    ", list));
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(HeapFree(), NodeListHeapBytes(n)) << "nothing charged";
  EXPECT_EQ(TheScreen().RowText(22), before.RowText(22)) << "the caller tells the user";

  HeapSetBudget(NodeListHeapBytes(n) + 1);
  ASSERT_TRUE(BuildAllListed(n, list));
  EXPECT_EQ(HeapFree(), 1);
  list.Free();
  EXPECT_EQ(HeapFree(), NodeListHeapBytes(n) + 1);
}

TEST_F(ListBuildersTest, ACountTooLargeForTheTreeNeverFillsPastWhatIsThere) {
  NodeList list;
  ASSERT_TRUE(BuildListed(docs, 10, list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"LETTER.DOC", "TOOL.COM"}));
  ASSERT_TRUE(BuildAllListed(3, list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"PACMAN.DAT", "PACMAN.EXE", "LETTER.DOC"}));
  list.Free();
}

TEST_F(ListBuildersTest, FreeingRemovedEntriesTakesOnlyThoseInTheList) {
  NodeList list;
  ASSERT_TRUE(BuildAllListed(CountAllListed(), list));
  // A removed entry that is not in this list (removed from a list of another level).
  CatalogNode* elsewhere = Entry(docs, "WAS.TXT");
  elsewhere->name.Set(kDeletedName);
  for (uint32_t i : {1u, 3u, 4u, 8u}) list[i]->name.Set(kDeletedName);  // PACMAN.DAT ... RO
  list[3]->SetComment("a comment goes with its entry");
  const int64_t heap = HeapFree();
  EXPECT_EQ(FreeRemovedEntries(list), 4u);
  EXPECT_EQ(HeapFree(), heap + 4 * kNodeHeapBytes + kCommentHeapBytes);
  list.Free();
  ASSERT_TRUE(BuildAllListed(CountAllListed(), list));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"PACMAN.EXE", "\xAF" "DELETED\xAE", "CC.EXE",
                                                   "DOCS", "README.TXT"}));
  EXPECT_EQ(FreeRemovedEntries(list), 1u);
  list.Free();
}

TEST_F(ListBuildersTest, AnEntryListedTwiceAndARemovedVolumeAreFreedOnce) {
  NodeList volumes;
  ASSERT_TRUE(BuildListed(catalog.root, 2, volumes));
  NodeList both;
  ASSERT_TRUE(both.Allocate(5));
  CatalogNode* letter = docs->child;
  letter->name.Set(kDeletedName);
  work->name.Set(kDeletedName);
  // The entry stands twice, and the volume above it is removed too.
  both[1] = work;
  both[2] = letter;
  both[3] = games;
  both[4] = letter;
  both[5] = work;
  const int64_t heap = HeapFree();
  EXPECT_EQ(FreeRemovedEntries(both), 2u);
  // WORK: with two listings and six entries went, with both listing paths.
  EXPECT_EQ(HeapFree(), heap + 9 * kNodeHeapBytes + 2 * kCommentHeapBytes);
  EXPECT_EQ(catalog.root->child, games);
  EXPECT_EQ(games->next, nullptr);
  both.Free();
  volumes.Free();
}

}  // namespace
