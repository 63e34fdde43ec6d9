// The duplicate finder: which entries it lists and in what order, the compaction to runs of
// equal names, and the purge of what was removed while browsing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser/duplicates.h"
#include "browser/list_builders.h"
#include "browser/removal.h"
#include "browser_screen_fixture.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"

namespace {

class DuplicatesTest : public BrowserScreenTest {
 protected:
  // Loose nodes of these names, in this order.
  NodeList& Named(const std::vector<std::string>& names) {
    std::vector<CatalogNode*> nodes;
    for (const std::string& name : names) nodes.push_back(Loose(name));
    return ListOf(nodes);
  }
  // The names on the duplicate list's first page, as the box shows them.
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const std::string& row : BoxRows())
      if (!row.empty()) shown.push_back(row.substr(7));
    return shown;
  }
};

TEST_F(DuplicatesTest, KeepDuplicatesKeepsEveryRunWholeAndDropsTheSingles) {
  const struct {
    std::vector<std::string> sorted;
    std::vector<std::string> kept;
  } cases[] = {
      {{}, {}},
      {{"A"}, {}},
      {{"A", "B"}, {}},
      {{"A", "A"}, {"A", "A"}},
      {{"A", "B", "B"}, {"B", "B"}},  // the last two equal
      {{"A", "A", "A", "B", "C", "C", "D"}, {"A", "A", "A", "C", "C"}},
      {{"READ.ME", "read.me"}, {}},   // case counts
      {{"X", "X.", "X.TXT"}, {}},      // the extension is part of the name
  };
  for (const auto& c : cases) {
    NodeList& list = Named(c.sorted);
    std::vector<CatalogNode*> nodes;
    for (uint32_t i = 1; i <= list.count; ++i) nodes.push_back(list[i]);
    KeepDuplicates(list);
    EXPECT_EQ(Names(list), c.kept) << ::testing::PrintToString(c.sorted);
    // Each run in its order: the same nodes, not copies of a name.
    for (uint32_t i = 1, j = 0; i <= list.count; ++i) {
      while (nodes[j] != list[i]) ++j;
      EXPECT_LT(j, nodes.size());
    }
  }
}

// Three disks with README.TXT among names that occur once: exactly the three, one after the
// other; read.me of an archive is no copy of READ.ME; two SOURCE directories are copies.
TEST_F(DuplicatesTest, FindDuplicatesListsTheCopiesOfEveryName) {
  std::vector<CatalogNode*> readmes;
  for (const char* disk : {"DISK1:", "DISK2:", "DISK3:"}) {
    CatalogNode* root = Listing(Volume(disk), disk);
    readmes.push_back(Entry(root, "README.TXT"));
    Entry(root, std::string("ONLY") + disk[4] + ".TXT");
  }
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"README.TXT", "README.TXT", "README.TXT"}));
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 3     ");

  NewCatalog();
  CatalogNode* a = Volume("A:");
  CatalogNode* b = Volume("B:");
  Entry(Listing(a, "A:"), "SOURCE", 0x10);
  Entry(Listing(b, "B:"), "SOURCE", 0x10);
  Entry(Listing(a, "A:\\PACK.ZIP"), "read.me");
  Entry(Listing(b, "B:\\DOCS"), "READ.ME");
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"SOURCE", "SOURCE"}));
}

TEST_F(DuplicatesTest, NoEntriesOrOneGiveAnEmptyList) {
  Volume("EMPTY:");
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 0     ");
  EXPECT_EQ(BarRow(), 0);
  Entry(Listing(catalog.root->child, "EMPTY:"), "ONE.TXT");
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 0     ");
}

// Every entry takes part, whatever the masks say, and removed entries too (they have one name
// between them).
TEST_F(DuplicatesTest, NoMaskAppliesAndRemovedEntriesTakePart) {
  CatalogNode* root = Listing(Volume("A:"), "A:");
  CatalogNode* other = Listing(Volume("B:"), "B:");
  Entry(root, "GAME.EXE");
  Entry(other, "GAME.EXE");
  MarkRemoved(Entry(root, "OLD1.TXT"));
  MarkRemoved(Entry(other, "OLD2.TXT"));
  removedPending = false;
  settings.includeOn = true;
  settings.includeMasks = {"*.TXT"};
  EXPECT_EQ(CountEveryEntry(), 4u);
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 4     ");
}

// Removing one of two copies and leaving frees it; the next search no longer lists the other.
TEST_F(DuplicatesTest, WhatIsRemovedThereIsFreedOnTheWayOut) {
  CatalogNode* a = Listing(Volume("A:"), "A:");
  CatalogNode* b = Listing(Volume("B:"), "B:");
  Entry(a, "COPY.TXT");
  Entry(b, "COPY.TXT");
  Entry(a, "PAIR.DOC");
  Entry(b, "PAIR.DOC");
  catalog.changed = false;
  Type("ry");
  Press({keys::kEsc});
  const int64_t heap = HeapFree();
  FindDuplicates();
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_EQ(HeapFree(), heap + kNodeHeapBytes) << "one node freed, and the list given back whole";
  EXPECT_TRUE(catalog.changed);
  EXPECT_FALSE(removedPending);
  EXPECT_EQ(CountEveryEntry(), 3u);
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"PAIR.DOC", "PAIR.DOC"}));
}

TEST_F(DuplicatesTest, AHeapTooShortShowsNothing) {
  CatalogNode* a = Listing(Volume("A:"), "A:");
  Entry(a, "X");
  Entry(a, "Y");
  HeapSetBudget(4 * 2 + 3);  // the list of two must leave a byte more than 4n + 2 free
  FindDuplicates();
  EXPECT_EQ(ScreenText(1, 1, 20), std::string(20, ' '));
  HeapSetBudget(4 * 2 + 4);
  RunUntilKeysEnd(FindDuplicates);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 0     ");
}

}  // namespace
