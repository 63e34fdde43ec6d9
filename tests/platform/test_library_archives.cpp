// The archive library's surroundings: the memory it may take while it works on an archive, and
// the tree of 8.3 names its members are catalogued and found again by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/archives/library_memory.h"
#include "platform/archives/member_tree.h"
#include "platform/files/dos_names.h"

namespace {

// The allocation functions are called through a pointer, so the compiler cannot fold a
// malloc and free pair away.
void* (*volatile allocate)(size_t) = std::malloc;
void* (*volatile reallocate)(void*, size_t) = std::realloc;
void* (*volatile zeroed)(size_t, size_t) = std::calloc;

TEST(LibraryMemory, AWatchCountsWhatItsThreadTakesAndRefusesWhatWouldPassItsLimit) {
  constexpr size_t kLimit = 1 << 20;
  void* outside = allocate(4 * kLimit);
  ASSERT_NE(outside, nullptr) << "no watch, no limit";
  {
    LibraryMemoryWatch watch(kLimit);
    void* a = allocate(kLimit / 2);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(watch.Counted(), kLimit / 2);
    EXPECT_EQ(allocate(kLimit), nullptr) << "past the limit";
    EXPECT_TRUE(watch.Overrun());
    EXPECT_EQ(zeroed(kLimit, 2), nullptr);
    EXPECT_EQ(zeroed(size_t(1) << 40, size_t(1) << 40), nullptr) << "a product past the size type";
    EXPECT_EQ(reallocate(a, 2 * kLimit), nullptr) << "the block stays as it was";
    void* grown = reallocate(a, kLimit / 2 + 1024);
    ASSERT_NE(grown, nullptr);
    std::free(grown);
    EXPECT_LT(watch.Counted(), 4096u) << "what is freed is counted off";
    std::free(outside);  // made before the watch: never counted, never below nothing
    EXPECT_LT(watch.Counted(), 4096u);
    {
      LibraryMemoryPause pause;
      void* own = allocate(2 * kLimit);
      EXPECT_NE(own, nullptr) << "a pause lets the caller's own work through";
      std::free(own);
    }
  }
  void* after = allocate(4 * kLimit);
  EXPECT_NE(after, nullptr) << "the watch is gone";
  std::free(after);
}

LibraryMember File(const std::string& path) { return {path, "", LibraryMember::Type::kFile, 1, 0, false, false}; }
LibraryMember Folder(const std::string& path) { return {path, "", LibraryMember::Type::kDirectory, 0, 0, false, false}; }

TEST(MemberTree, StoredPathsNeverLeadOut) {
  const struct {
    const char* stored;
    std::vector<std::string> parts;
  } cases[] = {
      {"docs/readme.txt", {"docs", "readme.txt"}},
      {"./docs//readme.txt", {"docs", "readme.txt"}},
      {"/etc/passwd", {"etc", "passwd"}},
      {"../../outside", {"outside"}},
      {"a/../../b", {"a", "b"}},
      {"docs/", {"docs"}},
      {"..", {}},
      {"/", {}},
      {"", {}},
      {"back\\slash", {"back\\slash"}},  // one name, which the alias rule makes safe
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (std::string_view p : SafePathParts(c.stored)) got.emplace_back(p);
    EXPECT_EQ(got, c.parts) << c.stored;
  }
}

// Folders are made where the archive names only their members, and take the member that names
// them when it comes later; names are given among each folder's own names, and a member is
// found again by its 8.3 path.
TEST(MemberTree, FoldersNamesAndTheWayBack) {
  const std::vector<LibraryMember> members{
      File("docs/deep/a.c"),        // 0: docs and deep made on the way
      Folder("docs"),               // 1: names the folder made for 0
      File("README.TXT"),           // 2
      File("readme.txt"),           // 3: README.TXT holds the 8.3 name
      File("docs/Long Name.text"),  // 4
      File("DUP.TXT"),              // 5
      File("DUP.TXT"),              // 6: the later of two of one name stands first
      File("A"),                    // 7: a file and a folder of one name
      File("A/B"),                  // 8
      File("two.txt"),              // 9: two of one name that needs upper-casing:
      File("two.txt"),              // 10: told apart, as the alias rule gives out a name once
  };
  const MemberTree tree = BuildMemberTree(members);
  std::vector<std::string> top;
  for (const MemberEntry& e : tree.folders[0].entries) {
    top.push_back(e.dosName);
  }
  const std::string alias = DosAliasFor("readme.txt", 1);
  const std::string twoAlias = DosAliasFor("two.txt", 1);
  std::vector<std::string> want{"A", "A", "DOCS", "DUP.TXT", "DUP.TXT", "README.TXT", alias, "TWO.TXT", twoAlias};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(top, want);
  EXPECT_EQ(MemberAt(tree, {"README.TXT"}), 2);
  EXPECT_EQ(MemberAt(tree, {alias}), 3);
  EXPECT_EQ(MemberAt(tree, {"DUP.TXT"}), 6);
  EXPECT_EQ(MemberAt(tree, {"TWO.TXT"}), 9);
  EXPECT_EQ(MemberAt(tree, {twoAlias}), 10);
  EXPECT_EQ(MemberAt(tree, {"DOCS"}), 1);
  EXPECT_EQ(MemberAt(tree, {"DOCS", "DEEP", "A.C"}), 0);
  EXPECT_EQ(MemberAt(tree, {"DOCS", "DEEP"}), -1) << "a folder no member names";
  EXPECT_EQ(MemberAt(tree, {"DOCS", DosAliasFor("Long Name.text", 1)}), 4);
  EXPECT_EQ(MemberAt(tree, {"A"}), 7);
  EXPECT_EQ(MemberAt(tree, {"A", "B"}), 8) << "the way down goes through the folder";
  EXPECT_EQ(MemberAt(tree, {"NONE"}), -1);
  EXPECT_EQ(MemberAt(tree, std::vector<std::string>{}), -1);
  for (const MemberEntry& e : tree.folders[0].entries)
    if (e.dosName == "DOCS") {
      ASSERT_GE(e.folder, 0);
      EXPECT_EQ(tree.folders[static_cast<size_t>(e.folder)].entries.size(), 2u);
    }
}

}  // namespace
