// The catalogue tree: sibling order, lookups by name, path and disk number, freeing, counting,
// node lists, and what each of them charges to the emulated heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "support/harness.h"

namespace {

// The node comes back unlinked and outside the tree, so the caller must either insert it or
// release it; TearDown reaches only what hangs under catalog.root. The default attribute 32 is one
// that SummaryCounts takes as a file.
CatalogNode* MakeNode(const std::string& name, uint8_t attr = 32) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  ClearLinks(node);
  return node;
}

// Walks the next links from the first child, so the result also shows sibling order, which the
// tests compare directly.
std::vector<std::string> ChildNames(const CatalogNode* parent) {
  std::vector<std::string> names;
  for (const CatalogNode* p = parent->child; p; p = p->next) names.push_back(p->Name());
  return names;
}

// Needs the root that NewCatalog makes. Once inserted, the volume belongs to the tree and is freed
// with it.
CatalogNode* AddVolume(const std::string& name, int32_t diskNumber = 0) {
  CatalogNode* volume = MakeNode(name, kVolumeAttr);
  volume->diskNumber = diskNumber;
  InsertSorted(volume, catalog.root);
  return volume;
}

// A listing has an empty name and carries its path in its comment. As all listings under a volume
// therefore compare equal, each new one goes in front of the older ones.
CatalogNode* AddListing(CatalogNode* volume, const std::string& path) {
  CatalogNode* listing = MakeNode("", 0);
  listing->comment = Comment::Make(path);
  InsertSorted(listing, volume);
  return listing;
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
  }
  // Frees the root with all that is still linked under it, then clears the pointer so that nothing
  // can follow it to a freed node. Nodes a test kept out of the tree are the test's own to free.
  void TearDown() override {
    FreeSubtree(catalog.root);
    catalog.root = nullptr;
  }
};

struct InsertCase {
  std::vector<std::string> inserted;
  std::vector<std::string> expected;
};

TEST_F(TreeTest, InsertSortedKeepsByteOrder) {
  // Names compare as unsigned bytes: capitals come before small letters, and the byte AF comes
  // after both, so a deleted entry sorts behind ZZZ. The literal is split after \xAF because the D
  // and E that follow would otherwise be read as more hex digits.
  const InsertCase cases[] = {
      {{"A.TXT", "C.TXT", "B.TXT"}, {"A.TXT", "B.TXT", "C.TXT"}},
      {{"B", "A", "AB"}, {"A", "AB", "B"}},
      {{"a.txt", "Z.TXT"}, {"Z.TXT", "a.txt"}},
      {{"\xAF" "DELETED\xAE", "ZZZ", "A"}, {"A", "ZZZ", "\xAF" "DELETED\xAE"}},
      {{"", "X", ""}, {"", "", "X"}},
  };
  for (const auto& c : cases) {
    // This parent is not linked under the catalogue root, so each round must free it here.
    CatalogNode* parent = MakeNode("P", 0);
    for (const auto& name : c.inserted) InsertSorted(MakeNode(name), parent);
    EXPECT_EQ(ChildNames(parent), c.expected) << "first inserted: " << c.inserted[0];
    for (CatalogNode* p = parent->child; p; p = p->next) EXPECT_EQ(p->parent, parent);
    FreeSubtree(parent);
  }
}

// Inserting B.TXT twice gives A.TXT, newB, oldB. Listings follow from the same rule: their names
// are all empty, so the last one added stands first.
TEST_F(TreeTest, EqualNamesGoBeforeTheOldOneAndListingsStandNewestFirst) {
  CatalogNode* volume = AddVolume("WORK:");
  InsertSorted(MakeNode("A.TXT"), volume);
  CatalogNode* oldB = MakeNode("B.TXT");
  InsertSorted(oldB, volume);
  CatalogNode* newB = MakeNode("B.TXT");
  InsertSorted(newB, volume);
  EXPECT_EQ(volume->child->next, newB);
  EXPECT_EQ(newB->next, oldB);

  CatalogNode* disk = AddVolume("DISK:");
  AddListing(disk, "DISK:");
  AddListing(disk, "DISK:\\DOCS");
  AddListing(disk, "DISK:\\DOCS\\OLD");
  std::vector<std::string> paths;
  for (CatalogNode* p = disk->child; p; p = p->next) paths.push_back(p->CommentText());
  EXPECT_EQ(paths, (std::vector<std::string>{"DISK:\\DOCS\\OLD", "DISK:\\DOCS", "DISK:"}));
}

// The batch insert must give the same chain as single inserts, including the order among equal
// names. The disk number serves as a tag holding the insertion index, since names alone could not
// show two equal nodes swapped.
TEST_F(TreeTest, InsertSortedAllMatchesInsertingOneByOne) {
  std::mt19937 random(7);
  const char* pool[] = {"A", "AB", "B", "B", "README.TXT", "a.txt", "Z.TXT", "", "B", "C.EXE"};
  CatalogNode* single = MakeNode("S", 0);
  CatalogNode* batch = MakeNode("S", 0);
  // Both parents start with the same children, so the batch has to be merged into an existing
  // chain rather than only linked up.
  for (const char* name : {"B", "M", "M2"}) {
    InsertSorted(MakeNode(name), single);
    InsertSorted(MakeNode(name), batch);
  }
  std::vector<CatalogNode*> nodes;
  std::vector<int> tags;
  // B fills three of the ten places in the pool, so equal names come up often, also beside the B
  // already in the chain.
  for (int i = 0; i < 300; ++i) {
    const char* name = pool[random() % 10];
    CatalogNode* a = MakeNode(name);
    a->diskNumber = i;
    InsertSorted(a, single);
    CatalogNode* b = MakeNode(name);
    b->diskNumber = i;
    nodes.push_back(b);
  }
  InsertSortedAll(nodes, batch);
  const CatalogNode* p = single->child;
  const CatalogNode* q = batch->child;
  for (; p && q; p = p->next, q = q->next) {
    ASSERT_EQ(p->Name(), q->Name());
    ASSERT_EQ(p->diskNumber, q->diskNumber) << p->Name();
    ASSERT_EQ(q->parent, batch);
  }
  // The loop ends with the shorter chain; both pointers being null shows that neither chain had
  // nodes left over.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(q, nullptr);
  FreeSubtree(single);
  FreeSubtree(batch);
}

// The expected results fit a volume name that runs through the last colon of the path.
// C:\UTIL:\SUB gives C:\UTIL:, which exists, while C:\UTILITIES\SUB gives only C:, which does not,
// although a listing with exactly that path is in the tree.
TEST_F(TreeTest, FindByPathTakesTheVolumeNameByTheColonRule) {
  CatalogNode* work = AddVolume("WORK:");
  CatalogNode* workRoot = AddListing(work, "WORK:");
  CatalogNode* workDocs = AddListing(work, "WORK:\\DOCS");
  CatalogNode* util = AddVolume("C:\\UTIL:");
  CatalogNode* utilSub = AddListing(util, "C:\\UTIL:\\SUB");
  CatalogNode* cut = AddVolume("C:\\UTILITIES");  // lost its final colon to the 12-character limit
  AddListing(cut, "C:\\UTILITIES\\SUB");
  AddVolume("");  // a volume with an empty name holds no listing called WORK

  const struct {
    std::string path;
    CatalogNode* expected;
  } cases[] = {
      {"WORK:\\DOCS", workDocs},   {"WORK:", workRoot},
      {"WORK:\\docs", nullptr},    {"WORK:\\DOCS\\OLD", nullptr},
      {"C:\\UTIL:\\SUB", utilSub}, {"WORK", nullptr},
      {"C:\\UTILITIES\\SUB", nullptr}, {"", nullptr},
      {"NONE:\\DOCS", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(FindByPath(c.path), c.expected) << c.path;
}

// A prefix or another case is no match, and a null parent gives null instead of being followed.
// Volumes are found the same way, as children of the root.
TEST_F(TreeTest, FindChildMatchesWholeNamesWithCase) {
  CatalogNode* volume = AddVolume("WORK:");
  CatalogNode* file = MakeNode("README.TXT");
  InsertSorted(file, volume);
  EXPECT_EQ(FindChild("README.TXT", volume), file);
  EXPECT_EQ(FindChild("readme.txt", volume), nullptr);
  EXPECT_EQ(FindChild("README.TX", volume), nullptr);
  EXPECT_EQ(FindChild("README.TXT", nullptr), nullptr);
  EXPECT_EQ(FindChild("WORK:", catalog.root), volume);
}

// The name is tried first whatever the method, so BETA: is found even when the number given is 7.
// Only the manual and automatic methods then fall back to the number; with an unknown method such
// as 9 a new name finds nothing.
TEST_F(TreeTest, FindVolumeByNameThenByDiskNumber) {
  CatalogNode* seven = AddVolume("ALPHA:", 7);
  CatalogNode* nine = AddVolume("BETA:", 9);
  AddVolume("GAMMA:", 7);
  const struct {
    uint8_t method;
    std::string name;
    int32_t number;
    CatalogNode* expected;
    int32_t numberAfter;
  } cases[] = {
      {kNumberingOff, "BETA:", 7, nine, 0},
      {kNumberingOff, "NEW:", 9, nullptr, 0},
      {kNumberingManual, "BETA:", 7, nine, 7},
      {kNumberingManual, "NEW:", 7, seven, 7},  // the first in sibling order
      {kNumberingAuto, "NEW:", 9, nine, 9},
      {kNumberingAuto, "NEW:", 5, nullptr, 5},
      {9, "NEW:", 9, nullptr, 9},
  };
  for (const auto& c : cases) {
    settings.numberingMethod = c.method;
    // FindVolume may write to the number: with numbering off it comes back as 0. Each case
    // therefore passes its own copy.
    int32_t number = c.number;
    EXPECT_EQ(FindVolume(number, c.name, catalog.root), c.expected)
        << int(c.method) << " " << c.name;
    EXPECT_EQ(number, c.numberAfter) << int(c.method) << " " << c.name;
  }
}

TEST_F(TreeTest, FreeSubtreeUnlinksAndReturnsEveryCharge) {
  // Taken after SetUp, so the root's own charge is already out of the figure.
  int64_t before = HeapFree();
  AddVolume("A:");
  CatalogNode* middle = AddVolume("M:");
  AddVolume("Z:");
  for (int l = 0; l < 3; ++l) {
    CatalogNode* listing = AddListing(middle, "M:\\" + std::to_string(l));
    for (int e = 0; e < 50; ++e) {
      CatalogNode* entry = MakeNode("F" + std::to_string(e));
      // Entries 0, 7, up to 49 get a comment, eight in each listing, so the free must return
      // comment charges as well as node charges.
      if (e % 7 == 0) entry->comment = Comment::Make("note");
      InsertSorted(entry, listing);
    }
  }
  EXPECT_LT(HeapFree(), before);
  FreeSubtree(middle);
  EXPECT_EQ(ChildNames(catalog.root), (std::vector<std::string>{"A:", "Z:"}));
  // Freeing the first child moves root->child on to the next one, so the same call frees A: and
  // then Z:.
  FreeSubtree(catalog.root->child);
  FreeSubtree(catalog.root->child);
  EXPECT_EQ(catalog.root->child, nullptr);
  EXPECT_EQ(HeapFree(), before);
}

TEST_F(TreeTest, FreeingALongSiblingChainIsOnePass) {
  CatalogNode* volume = AddVolume("BIG:");
  CatalogNode* listing = AddListing(volume, "BIG:");
  // Appending keeps the build linear; a quadratic free would not finish.
  CatalogNode* last = nullptr;
  // The links are set by hand, parent included, since InsertSorted is not used. With 400000
  // siblings, a free that called itself once per sibling would also go that many calls deep.
  for (int i = 0; i < 400000; ++i) {
    CatalogNode* entry = MakeNode("F");
    entry->parent = listing;
    if (last) last->next = entry; else listing->child = entry;
    last = entry;
  }
  FreeSubtree(volume);
  EXPECT_EQ(catalog.root->child, nullptr);
}

TEST_F(TreeTest, PurgeRemovedChildrenKeepsTheRest) {
  CatalogNode* listing = AddListing(AddVolume("W:"), "W:");
  for (const char* name : {"A", "B", "C", "D"}) InsertSorted(MakeNode(name), listing);
  // The rename below leaves the links alone; the purge picks its nodes by name. A is removed from
  // the head of the chain, and C and D are neighbours at its end.
  int64_t before = HeapFree();
  for (CatalogNode* p = listing->child; p; p = p->next)
    if (p->Name() != "B") p->name.Set(kDeletedName);
  PurgeRemovedChildren(listing);
  EXPECT_EQ(ChildNames(listing), (std::vector<std::string>{"B"}));
  EXPECT_EQ(HeapFree(), before + 3 * kNodeHeapBytes);
}

TEST_F(TreeTest, NewCatalogTwiceLeavesOneEmptyRoot) {
  // SetUp has already made a catalogue, so this name can reach catalog.fileName only through the
  // next NewCatalog.
  settings.catalogFile = "MY.CAT";
  AddVolume("W:");
  catalog.changed = true;
  catalog.memoryLow = true;
  NewCatalog();
  int64_t afterFirst = HeapFree();
  NewCatalog();
  EXPECT_EQ(HeapFree(), afterFirst);
  ASSERT_NE(catalog.root, nullptr);
  EXPECT_EQ(catalog.root->Name(), "root");
  EXPECT_EQ(catalog.root->child, nullptr);
  EXPECT_EQ(catalog.root->parent, nullptr);
  ASSERT_TRUE(catalog.root->HasComment());
  EXPECT_EQ(catalog.root->CommentText(), "");
  EXPECT_FALSE(catalog.changed);
  EXPECT_FALSE(catalog.memoryLow);
  EXPECT_EQ(catalog.fileName, "MY.CAT");
  // The root's comment is empty but present, so it is charged: an empty catalogue costs one node
  // and one comment out of the full budget.
  EXPECT_EQ(HeapFree(), 67108864 - kNodeHeapBytes - kCommentHeapBytes);
}

// Comments are cut to 80 characters. Replacing one, even with empty text, leaves a single charge,
// and only ClearComment gives it back. Categories are padded or cut to 10 characters.
TEST_F(TreeTest, CommentsAreCutAndChargedAtTheirOwnSize) {
  CatalogNode* node = MakeNode("F");
  int64_t before = HeapFree();
  node->SetComment(std::string(100, 'x'));
  EXPECT_EQ(node->CommentText(), std::string(80, 'x'));
  node->SetComment("");
  EXPECT_TRUE(node->HasComment());
  EXPECT_EQ(HeapFree(), before - kCommentHeapBytes);
  node->ClearComment();
  EXPECT_FALSE(node->HasComment());
  EXPECT_EQ(HeapFree(), before);
  node->SetCategory("C LANG");
  EXPECT_EQ(node->Category(), "C LANG    ");
  node->SetCategory("COMMUNICATIONS");
  EXPECT_EQ(node->Category(), "COMMUNICAT");
  ReleaseNode(node);
}

// The totals are for two passes, so one pass finds 8 files, 1 directory and 2 zips. That fits
// attributes compared as whole values, with 17 and 33 counted nowhere, and A.ZIP.ARC taken as a
// zip while lower.zip is not.
TEST_F(TreeTest, SummaryCountsByAttributeAndName) {
  struct Item {
    std::string name;
    uint8_t attr;
  };
  const Item items[] = {{"WORK:", 24}, {"DOCS", 16},    {"PACK.ZIP", 32}, {"READ.ME", 0},
                        {"PROG.EXE", 33}, {"A.ZIP.ARC", 32}, {"X.LZH", 0},  {"Y.PAK", 32},
                        {"Z.ZOO", 32}, {"W.ARJ", 32},    {"lower.zip", 32}, {"RO", 17}};
  NodeList list;
  ASSERT_TRUE(list.Allocate(std::size(items)));
  std::vector<CatalogNode*> nodes;
  for (size_t i = 0; i < std::size(items); ++i) {
    nodes.push_back(MakeNode(items[i].name, items[i].attr));
    // A NodeList is indexed from 1 to count, hence the shift by one.
    list[static_cast<uint32_t>(i + 1)] = nodes.back();
  }
  summaryCounters = SummaryCounters();
  SummaryCounts(list);
  SummaryCounts(list);  // counters add up across calls
  EXPECT_EQ(summaryCounters.volumes, 2u);
  EXPECT_EQ(summaryCounters.directories, 2u);
  EXPECT_EQ(summaryCounters.files, 16u);
  EXPECT_EQ(summaryCounters.zip, 4u);
  EXPECT_EQ(summaryCounters.arc, 0u);
  EXPECT_EQ(summaryCounters.lzh, 2u);
  EXPECT_EQ(summaryCounters.pak, 2u);
  EXPECT_EQ(summaryCounters.zoo, 2u);
  EXPECT_EQ(summaryCounters.arj, 2u);
  // The list and its nodes are freed separately; the list only points to them.
  list.Free();
  for (CatalogNode* node : nodes) ReleaseNode(node);
}

TEST_F(TreeTest, NodeListIsRefusedWhenItWouldTakeTheLastOfTheHeap) {
  NodeList list;
  // A list of 10 is charged 4 * 10 + 2 = 42 bytes. With exactly 42 free it is refused, as nothing
  // would be left; with 43 it is allocated and 1 byte remains.
  HeapSetBudget(4 * 10 + 2);
  // Row 22 is filled beforehand so that any message written there by a refused Allocate would
  // show.
  TheScreen().WriteString(1, 22, std::string(80, '#'), 7);
  EXPECT_FALSE(list.Allocate(10));
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(HeapFree(), 4 * 10 + 2);
  EXPECT_EQ(ScreenText(1, 22, 80), std::string(80, '#')) << "the caller says so, not the list";

  HeapSetBudget(4 * 10 + 3);
  ASSERT_TRUE(list.Allocate(10));
  EXPECT_EQ(list.count, 10u);
  EXPECT_EQ(HeapFree(), 1);
  for (uint32_t i = 1; i <= 10; ++i) EXPECT_EQ(list[i], nullptr);
  list.Free();
  EXPECT_EQ(HeapFree(), 4 * 10 + 3);
  HeapSetBudget(67108864);
}

// Fits asks for one byte more than Allocate does. For 10 nodes, 42 free bytes fail both, 43 allow
// the allocation but do not fit, and 44 pass both.
TEST_F(TreeTest, AListIsShownOnlyWhenOneByteMoreThanItsChargeIsFree) {
  const struct {
    int64_t free;
    bool fits, allocated;
  } cases[] = {{4 * 10 + 2, false, false}, {4 * 10 + 3, false, true}, {4 * 10 + 4, true, true}};
  for (const auto& c : cases) {
    HeapSetBudget(c.free);
    NodeList list;
    EXPECT_EQ(NodeList::Fits(10), c.fits) << c.free << " bytes free";
    EXPECT_EQ(list.Allocate(10), c.allocated) << c.free << " bytes free";
    // Also runs after a refused Allocate, so Free has to accept an empty list.
    list.Free();
  }
  HeapSetBudget(67108864);
}

// Uses no fixture, so there is no catalogue here, and both parents are loose nodes freed at the
// end of each round.
TEST(InsertSortedAll, IntoAnEmptyParentGivesTheOrderOfRepeatedInsertSorted) {
  FreshPlatform();
  std::mt19937 random(11);
  const std::vector<std::string> fixed = {"B.TXT", "A.TXT", "C.TXT", "B.TXT", "AB", "A", "a.txt", "Z.TXT",
                                          "", "\xE9T\xE9", "B.TXT"};
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> names = fixed;
    for (int i = 0; i < 300; ++i) {
      std::string n;
      // One to three letters out of five bytes give 5 + 25 + 125 = 155 possible names, so 300
      // draws must repeat some.
      for (int k = random() % 3 + 1; k > 0; --k) n += static_cast<char>("ABab\x80"[random() % 5]);
      names.push_back(n);
    }
    std::shuffle(names.begin(), names.end(), random);
    // Nodes of the pool: links reach only those.
    CatalogNode* viaInsert = AllocateNode();
    CatalogNode* viaLink = AllocateNode();
    std::vector<CatalogNode*> a, b;
    for (const std::string& n : names) {
      a.push_back(AllocateNode());
      a.back()->name.Set(n);
      b.push_back(AllocateNode());
      b.back()->name.Set(n);
    }
    for (CatalogNode* n : a) InsertSorted(n, viaInsert);
    // The call gets a copy, because b must keep the order of finding: the positions looked up
    // below are read from it.
    std::vector<CatalogNode*> found = b;
    InsertSortedAll(found, viaLink);
    // Same names in the same places, and equal names in the same order of finding.
    CatalogNode* x = viaInsert->child;
    CatalogNode* y = viaLink->child;
    for (size_t i = 0; i < names.size(); ++i, x = x->next, y = y->next) {
      ASSERT_TRUE(x && y);
      ASSERT_EQ(x->Name(), y->Name()) << "position " << i;
      // a and b were filled from the same names in the same order, so equal indexes mean that both
      // chains hold the same found item here, not merely an equal name.
      const size_t ix = std::find(a.begin(), a.end(), x) - a.begin();
      const size_t iy = std::find(b.begin(), b.end(), y) - b.begin();
      ASSERT_EQ(ix, iy) << "equal names out of order at " << i;
      EXPECT_EQ(y->parent, viaLink);
    }
    EXPECT_EQ(y, nullptr);
    FreeSubtree(viaInsert);
    FreeSubtree(viaLink);
  }
}

}  // namespace
