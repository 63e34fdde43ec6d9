// Sorting a browser list: the seven keys with their tie-breaks, and SortList giving exactly
// the order of the Shell sort with EntryAfter, equal keys included.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "browser/sort.h"
#include "browser_fixture.h"

namespace {

using enum SortField;
using enum SortOrder;

// The Shell sort exactly as the user's order is defined: gap halved after each pass,
// insertion by exchanges, positions from 1.
void LiteralShellSort(NodeList& list, SortField field, SortOrder order) {
  const uint32_t n = list.count;
  for (uint32_t gap = n / 2; gap > 0; gap /= 2) {
    for (uint32_t i = 1; i <= n - gap; ++i) {
      if (!EntryAfter(list[i], list[i + gap], field, order)) continue;
      int64_t j = i;
      do {
        std::swap(list[static_cast<uint32_t>(j)], list[static_cast<uint32_t>(j + gap)]);
        j -= gap;
      } while (j >= 1 &&
               EntryAfter(list[static_cast<uint32_t>(j)], list[static_cast<uint32_t>(j + gap)], field, order));
    }
  }
}

std::vector<CatalogNode*> Contents(const NodeList& list) {
  std::vector<CatalogNode*> nodes;
  for (uint32_t i = 1; i <= list.count; ++i) nodes.push_back(list[i]);
  return nodes;
}

class SortTest : public BrowserTest {};

TEST_F(SortTest, EntryAfterComparesEachKeyWithItsTieBreak) {
  CatalogNode* work = Volume("WORK:", 3);
  CatalogNode* docs = Listing(work, "WORK:\\DOCS");
  CatalogNode* docs2 = Listing(work, "WORK:\\DOCS2");
  CatalogNode* a = Entry(docs, "A.TXT", 32, 2048, 413299648);
  CatalogNode* b = Entry(docs, "B.TXT", 32, 2048, 413299648);
  CatalogNode* a2 = Entry(docs2, "A.TXT", 32, 100, -5);
  CatalogNode* readme = Entry(docs, "README", 32, -0.0);
  CatalogNode* zero = Entry(docs, "ZERO", 32, 0.0);
  CatalogNode* com = Entry(docs, "C.COM");
  CatalogNode* sub = Entry(docs, "SUB", 16, -1);
  CatalogNode* longExt = Entry(docs, "Z.TXTX");
  CatalogNode* dots = Entry(docs, "A.B.C");
  CatalogNode* lower = Entry(docs, "a.txt");
  CatalogNode* late = Volume("ARCHIVE:", -7);
  CatalogNode* same = Volume("ZIP:", 3);
  a->SetCategory("GAMES");
  b->SetCategory("C LANG");
  struct Case {
    const char* what;
    CatalogNode *a, *b;
    SortField field;
    SortOrder order;
    bool after;
  };
  const Case cases[] = {
      {"names byte-wise", b, a, kFilename, kAscending, true},
      {"a lower-case name after every capital", lower, readme, kFilename, kAscending, true},
      {"equal names: neither after", a, a2, kFilename, kAscending, false},
      {"descending reverses", a, b, kFilename, kDescending, true},
      {"no extension before any", com, readme, kExtension, kAscending, true},
      {".COM before .TXT", a, com, kExtension, kAscending, true},
      {"equal extensions by name", b, a, kExtension, kAscending, true},
      {"extension of at most 4 characters ties .TXT", longExt, b, kExtension, kAscending, true},
      {"extension from the first dot", dots, com, kExtension, kAscending, false},
      {"DOCS + A.TXT after DOCS2 + A.TXT", a, a2, kPath, kAscending, true},
      {"no tie-break on the path", a, a, kPath, kAscending, false},
      {"signed dates", a, a2, kDate, kAscending, true},
      {"equal dates by name", b, a, kDate, kAscending, true},
      {"equal dates by name, reversed when descending", a, b, kDate, kDescending, true},
      {"directories (-1) first", readme, sub, kSize, kAscending, true},
      {"minus zero equals zero: by name", zero, readme, kSize, kAscending, true},
      {"equal sizes by name", b, a, kSize, kAscending, true},
      {"signed disk numbers", work, late, kDiskNumber, kAscending, true},
      {"equal disk numbers by label", same, work, kDiskNumber, kAscending, true},
      {"categories byte-wise", a, b, kCategory, kAscending, true},
      {"any other field: never after", b, a, static_cast<SortField>(0x41), kAscending, false},
      {"any other order is ascending", b, a, kFilename, static_cast<SortOrder>(0x34), true},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryAfter(c.a, c.b, c.field, c.order), c.after) << c.what;
}

TEST_F(SortTest, TheCasesUsersMeet) {
  CatalogNode* work = Volume("WORK:");
  CatalogNode* root = Listing(work, "WORK:");
  const std::vector<CatalogNode*> files = {Entry(root, "B.TXT"), Entry(root, "A.TXT"),
                                           Entry(root, "README"), Entry(root, "C.COM")};
  NodeList& list = ListOf(files);
  SortList(list, kExtension, kAscending);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"README", "C.COM", "A.TXT", "B.TXT"}));

  CatalogNode* d1 = Entry(root, "DOS", 16, -1);
  CatalogNode* d2 = Entry(root, "BIN", 16, -1);
  CatalogNode* big = Entry(root, "BIG.DAT", 32, 5000);
  CatalogNode* small = Entry(root, "SMALL.DAT", 32, 10);
  NodeList& sizes = ListOf({big, d1, small, d2});
  SortList(sizes, kSize, kAscending);
  EXPECT_EQ(Names(sizes), (std::vector<std::string>{"BIN", "DOS", "SMALL.DAT", "BIG.DAT"}));
  SortList(sizes, kSize, kDescending);
  EXPECT_EQ(Names(sizes), (std::vector<std::string>{"BIG.DAT", "SMALL.DAT", "DOS", "BIN"}));

  NodeList& volumes = ListOf({Volume("B:", 2), Volume("C:", 1), Volume("A:", 2)});
  SortList(volumes, kDiskNumber, kAscending);
  EXPECT_EQ(Names(volumes), (std::vector<std::string>{"C:", "A:", "B:"}));
}

TEST_F(SortTest, ShortListsAndOtherFieldsStayAsTheyAre) {
  CatalogNode* listing = Listing(Volume("WORK:"), "WORK:");
  NodeList& empty = ListOf({});
  SortList(empty, kFilename, kAscending);
  EXPECT_EQ(empty.count, 0u);
  NodeList& one = ListOf({Entry(listing, "ONE")});
  SortList(one, kFilename, kDescending);
  EXPECT_EQ(Names(one), std::vector<std::string>{"ONE"});
  NodeList& two = ListOf({Entry(listing, "Z"), Entry(listing, "A")});
  SortList(two, static_cast<SortField>(0x41), kAscending);
  EXPECT_EQ(Names(two), (std::vector<std::string>{"Z", "A"}));
}

// Lists whose keys are drawn from small pools, so nearly every key has equals and the order
// of equal keys decides the result; the listing paths include ones that are prefixes of
// others, ones longer than the compact part of the key and than 80 characters, and pairs whose
// path and name join to the same text (W:\A + BC and W:\AB + C).
class SortIdentityTest : public SortTest {
 protected:
  std::vector<CatalogNode*> RandomEntries(std::mt19937& rng, size_t count) {
    // Deep trees keep listing paths far longer than 80 characters.
    static const std::string kDeep = [] {
      std::string path = "DEEP:";
      for (int level = 0; level < 30; ++level) path += "\\LEVEL" + std::to_string(level % 10);
      return path;
    }();
    static const std::string kPaths[] = {
        "W:", "W:\\A", "W:\\AB", "WORK:\\DOCS", "WORK:\\DOCS2", "WORK:\\DOCS\\OLD",
        "ARCHIVE:\\PROJECTS\\2024\\SOURCES", "ARCHIVE:\\PROJECTS\\2024\\SOURCES\\LIB",
        "ARCHIVE:\\PROJECTS\\2024\\SOURCEX", "C:\\UTIL:\\SUB", kDeep, kDeep + "\\A"};
    // A zero byte (a hand-written catalogue file may hold one) must still sort as a character.
    static const std::string kNames[] = {"A", "AB", "BC", "C", "README.TXT", "README", "A.TXT",
                                         "B.TXT", "A.TXTX", "A.B.C", "a.txt", "LIB",
                                         "\xAF" "DELETED\xAE", ".TXT", "SOURCES.ZIP", "",
                                         std::string("A\0", 2), std::string(".T\0", 3)};
    static const int32_t kStamps[] = {INT32_MIN, -5, 0, 1, 413299648, INT32_MAX};
    static const double kBytes[] = {-1, 0, -0.0, 0.5, 2048, 1e12, -1e12};
    static const int32_t kDisks[] = {INT32_MIN, -3, 0, 7, INT32_MAX};
    static const char* kCategories[] = {"NONE", "GAMES", "GAMESX", "C LANG", ""};
    if (listings_.empty()) {
      CatalogNode* volume = Volume("W:");
      for (const std::string& path : kPaths) listings_.push_back(Listing(volume, path));
    }
    auto pick = [&rng](size_t n, size_t skew) {
      // Skewed towards the first values of a pool: long runs of equal keys.
      size_t v = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
      return skew && std::uniform_int_distribution<int>(0, 1)(rng) ? v % skew : v;
    };
    std::vector<CatalogNode*> nodes;
    for (size_t i = 0; i < count; ++i) {
      CatalogNode* e = Entry(listings_[pick(std::size(kPaths), 3)], kNames[pick(std::size(kNames), 4)],
                             pick(2, 0) ? 32 : 16, kBytes[pick(std::size(kBytes), 2)],
                             kStamps[pick(std::size(kStamps), 2)]);
      e->diskNumber = kDisks[pick(std::size(kDisks), 2)];
      e->SetCategory(kCategories[pick(std::size(kCategories), 2)]);
      nodes.push_back(e);
    }
    std::shuffle(nodes.begin(), nodes.end(), rng);
    return nodes;
  }
  std::vector<CatalogNode*> listings_;
};

TEST_F(SortIdentityTest, EveryFieldAndOrderGivesTheShellSortsOrder) {
  const SortField fields[] = {kFilename, kExtension, kPath, kDate, kSize, kDiskNumber, kCategory};
  const SortOrder orders[] = {kAscending, kDescending};
  std::mt19937 rng(20261222);
  const size_t sizes[] = {2, 3, 5, 8, 13, 31, 64, 100, 257, 1000, 4099};
  for (size_t size : sizes) {
    for (int round = 0; round < (size < 100 ? 20 : 3); ++round) {
      const std::vector<CatalogNode*> nodes = RandomEntries(rng, size);
      for (SortField field : fields) {
        for (SortOrder order : orders) {
          NodeList& expected = ListOf(nodes);
          NodeList& actual = ListOf(nodes);
          LiteralShellSort(expected, field, order);
          SortList(actual, field, order);
          ASSERT_EQ(Contents(actual), Contents(expected))
              << "size " << size << " round " << round << " field " << static_cast<int>(field)
              << " order " << static_cast<int>(order);
          expected.Free();
          actual.Free();
        }
      }
    }
  }
}

TEST_F(SortIdentityTest, DistinctKeysAndSizesThatAreNotNumbers) {
  std::mt19937 rng(7);
  // All names differ: the path and name sorts then need no exchanges of their own.
  CatalogNode* listing = Listing(Volume("V:"), "V:\\DIR");
  std::vector<CatalogNode*> distinct;
  for (int i = 0; i < 600; ++i) distinct.push_back(Entry(listing, "F" + std::to_string(i * 7919 % 600)));
  std::shuffle(distinct.begin(), distinct.end(), rng);
  // A size that is no number compares neither less, equal nor greater than any other.
  std::vector<CatalogNode*> withNan = RandomEntries(rng, 300);
  withNan[17]->bytes = std::nan("");
  withNan[200]->bytes = std::nan("");
  for (const auto* nodes : {&distinct, &withNan}) {
    for (SortField field : {kFilename, kPath, kSize}) {
      for (SortOrder order : {kAscending, kDescending}) {
        NodeList& expected = ListOf(*nodes);
        NodeList& actual = ListOf(*nodes);
        LiteralShellSort(expected, field, order);
        SortList(actual, field, order);
        EXPECT_EQ(Contents(actual), Contents(expected)) << "field " << static_cast<int>(field) << " order " << static_cast<int>(order);
      }
    }
  }
}

TEST_F(SortIdentityTest, InputsThatMakeTheHalvedGapsQuadratic) {
  // With a power of two entries, the places of each chain of a gap meet the other places of
  // that chain's next smaller gap only in that pass: large keys on one of them and small keys
  // on the other, that pass moves nearly every entry across half its chain. The first shape
  // loads the last pass (gap 1), the second the one before it (gap 2, two chains).
  CatalogNode* listing = Listing(Volume("V:"), "V:\\DIR");
  const auto lastPass = [](size_t i, size_t n) { return i % 2 == 0 ? n / 2 + i / 2 : i / 2; };
  const auto passBefore = [](size_t i, size_t n) { return (i % 4 < 2 ? n / 2 : 0) + i / 4 * 2 + i % 2; };
  for (size_t n : {size_t{1024}, size_t{4096}}) {
    for (const auto& shape : {std::function<size_t(size_t, size_t)>(lastPass), std::function<size_t(size_t, size_t)>(passBefore)}) {
      std::vector<CatalogNode*> nodes;
      for (size_t i = 0; i < n; ++i) {
        const size_t key = shape(i, n);
        // Three entries a key, in name and size alike, so the order of equal keys counts too.
        char name[24];
        std::snprintf(name, sizeof name, "K%05zu", key / 3);
        nodes.push_back(Entry(listing, name, 32, static_cast<double>(key / 3)));
      }
      for (SortField field : {kSize, kFilename}) {
        for (SortOrder order : {kAscending, kDescending}) {
          NodeList& expected = ListOf(nodes);
          NodeList& actual = ListOf(nodes);
          LiteralShellSort(expected, field, order);
          SortList(actual, field, order);
          EXPECT_EQ(Contents(actual), Contents(expected)) << "n " << n << " field " << static_cast<int>(field);
          expected.Free();
          actual.Free();
        }
      }
    }
  }
}

}  // namespace
