// The sound code and the hit tests of the five search kinds over a list, forward from an index.
#include <gtest/gtest.h>

#include "browser/removal.h"
#include "browser/search.h"
#include "browser_fixture.h"
#include "catalog/real_names.h"

namespace {

using namespace search_kinds;

TEST(SoundexCode, KeepsTheFirstCharacterAndCollapsesAcrossVowels) {
  const struct {
    std::string text, code;
  } cases[] = {
      {"PF", "P100"},          // the first letter does not swallow its own group
      {"ASAS", "A200"},        // vowels do not separate equal digits
      {"Smith", "S530"},       {"SMYTHE.", "S530"},  {"smith", "S530"},
      {"Robert", "R163"},      {"Lee", "L000"},      {"Tymczak", "T520"},
      {"Ashcraft", "A261"},    {"Washington", "W252"},
      {"", "0000"},
      {".TXT", ".323"},        // a non-letter first character is kept as it is
      {"1BF", "1000"},         // ... and compared with the digits that follow
      {"\x82" "COLE", "\x90" "240"},  // an accented small letter is upper-cased first
      {"A\x82" "B", "A100"},   // accented letters further on have no digit
      {"\x1B", "\x1B" "000"},  // the text the line editor leaves after Esc
  };
  for (const auto& c : cases) EXPECT_EQ(SoundexCode(c.text), c.code) << c.text;
}

class SearchTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    CatalogNode* big = Volume("BIG:", 1, "GAMES");
    big->bytes = 2000000;
    CatalogNode* small = Volume("SMALL:", 2);
    small->bytes = 1000;
    CatalogNode* listing = Listing(big, "BIG:");
    CatalogNode* sub = Entry(listing, "SUB", 0x10, -1);
    CatalogNode* pack = Entry(listing, "PACK.ZIP", 32, 5000000);
    CatalogNode* readme = Entry(listing, "README", 32);
    readme->SetComment("game");
    CatalogNode* smythe = Entry(listing, "SMYTHE.TXT");
    smythe->SetComment("The best game of 1992");
    CatalogNode* more = Entry(listing, "MORE.ZIP");
    more->SetCategory("C LANG");
    CatalogNode* removed = Entry(listing, "GONE.ZIP");
    removed->name.Set(kDeletedName);
    // 1 BIG:  2 SUB  3 PACK.ZIP  4 README  5 SMYTHE.TXT  6 MORE.ZIP  7 removed  8 SMALL:
    list = &ListOf({big, sub, pack, readme, smythe, more, removed, small});
  }
  uint32_t Find(KeyWord kind, const std::string& pattern, uint32_t start = 0, double limit = 0) {
    return FindNextHit(*list, start, SearchQuery{kind, pattern, limit});
  }
  NodeList* list = nullptr;
};

TEST_F(SearchTest, EachKindFindsTheFirstHitAfterTheStart) {
  const struct {
    KeyWord kind;
    const char* pattern;
    uint32_t start;
    double limit;
    uint32_t found;
  } cases[] = {
      {kFilenames, "*.ZIP", 0, 0, 3},
      {kFilenames, "*.ZIP", 3, 0, 6},      // Next from the hit
      {kFilenames, "*.ZIP", 6, 0, 6},      // none after the last: the start again
      {kFilenames, "README", 0, 0, 4},     // no wildcard: the whole name
      {kFilenames, "READ", 0, 0, 0},
      {kFilenames, "*.zip", 0, 0, 0},      // the caller upper-cases the text
      {kFilenames, "?DELETED?", 0, 0, 7},  // removed entries take part
      {kComments, "GAME", 0, 0, 4},        // the whole comment, upper-cased
      {kComments, "GAME", 4, 0, 4},
      {kComments, "*GAME*", 4, 0, 5},
      {kComments, "*", 0, 0, 4},           // entries without a comment are never hits
      {kFreeSpace, "", 0, 1000000, 1},
      {kFreeSpace, "", 1, 1000000, 1},     // the big file is no volume
      {kFreeSpace, "", 1, 999, 8},
      {kFreeSpace, "", 1, -1, 8},          // directories carry -1: not more than -1
      {kFreeSpace, "", 1, -2, 2},
      {kSoundex, "S530", 0, 0, 5},
      {kSoundex, "P200", 0, 0, 3},
      {kSoundex, "0000", 0, 0, 1},         // a name without "." is coded from nothing
      {kSoundex, "0000", 1, 0, 2},
      {kSoundex, "S53", 0, 0, 0},          // only a code of four characters can be equal
      {kCategory, "GAMES     ", 0, 0, 1},
      {kCategory, "C LANG    ", 0, 0, 6},
      {kCategory, "C LANG", 0, 0, 0},      // padded names are compared
      {0x1234, "*", 0, 0, 0},              // any other kind finds nothing
      {kFilenames, "*", 8, 0, 8},          // from the end of the list
      {kFilenames, "*", 20, 0, 20},        // from past it
  };
  for (const auto& c : cases)
    EXPECT_EQ(Find(c.kind, c.pattern, c.start, c.limit), c.found)
        << "kind " << std::hex << c.kind << std::dec << " pattern \"" << c.pattern << "\" from "
        << c.start << " limit " << c.limit;
}

TEST_F(SearchTest, AFileNameSearchFindsTheRealNameToo) {
  CatalogNode& pack = *(*list)[3];
  CatalogNode& smythe = *(*list)[5];
  real_names::Set(&pack, "Projects of 1992.zip");
  real_names::Set(&smythe, "smythe and sons.txt");
  const struct {
    KeyWord kind;
    std::string pattern;
    uint32_t found;
  } cases[] = {
      {kFilenames, "PROJECTS*", 3},            // the real name, whatever its case
      {kFilenames, "*.ZIP", 3},                // either name
      {kFilenames, "PACK.ZIP", 3},             // the 8.3 name as before
      {kFilenames, "*SONS.TXT", 5},
      {kFilenames, "SMYTHE AND SONS.TXT", 5},
      {kFilenames, "SMYTHE", 0},               // a plain pattern is the whole name
      {kSoundex, SoundexCode("Projects"), 0},  // the sound code looks at the 8.3 name alone
      {kComments, "PROJECTS*", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Find(c.kind, c.pattern), c.found) << std::hex << c.kind << " " << c.pattern;
  // A removed entry is found by its »DELETED« name alone.
  real_names::Set((*list)[6], "more of the same.zip");
  EXPECT_EQ(Find(kFilenames, "MORE OF*"), 6u);
  MarkRemoved(*(*list)[6]);
  EXPECT_EQ(Find(kFilenames, "MORE OF*"), 0u);
}

TEST_F(SearchTest, TheHitTestLooksAtNothingButTheEntry) {
  CatalogNode& pack = *(*list)[3];
  EXPECT_TRUE(IsSearchHit(pack, {kFilenames, "PACK.ZIP", 0}));
  EXPECT_TRUE(IsSearchHit(pack, {kSoundex, SoundexCode("Pike"), 0}));
  EXPECT_FALSE(IsSearchHit(pack, {kFreeSpace, "", 0}));
  EXPECT_FALSE(IsSearchHit(pack, {kComments, "*", 0}));
  pack.SetComment("");
  EXPECT_TRUE(IsSearchHit(pack, {kComments, "", 0})) << "an empty comment is still a comment";
  pack.SetComment(std::string(76, 'x') + "game");
  EXPECT_TRUE(IsSearchHit(pack, {kComments, "*GAME", 0}));
  EXPECT_TRUE(IsSearchHit(pack, {kComments, "X*XGAME", 0}));
}

}  // namespace
