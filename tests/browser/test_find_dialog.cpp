// Find and Next on the screen: the find menu, the text prompts, the Searching line, the
// not-found messages and their waits, the free-space figure, and the pattern the view filter
// leaves for Next.
#include <gtest/gtest.h>

#include "browser/browser_state.h"
#include "browser/find_dialog.h"
#include "browser/search.h"
#include "browser_screen_fixture.h"
#include "catalog/masks.h"
#include "platform/run/settings.h"

namespace {

using namespace search_kinds;

// Lays out two volumes and five entries once per test, chosen so that the position a search
// returns tells which entry matched. Lists count from 1, so the position in the ListOf call is the
// number the tests expect.
class FindTest : public BrowserScreenTest {
 protected:
  void SetUp() override {
    BrowserScreenTest::SetUp();
    CatalogNode* big = Volume("BIG:", 1);
    // The sizes 2000000 and 1000 lie on either side of the limit 1000000, which only the first
    // volume passes, while the limit 999 is passed by both and so gives Next a second match.
    big->bytes = 2000000;
    CatalogNode* small = Volume("SMALL:", 2);
    small->bytes = 1000;
    CatalogNode* listing = Listing(big, "BIG:");
    CatalogNode* a = Entry(listing, "A.ZIP");
    CatalogNode* readme = Entry(listing, "README");
    // Mixed case on purpose: typing "game" must find this comment, so case may not count.
    readme->SetComment("Game");
    CatalogNode* smythe = Entry(listing, "SMYTHE.TXT");
    smythe->SetComment("the best game of 1992");
    smythe->SetCategory("GAMES");
    CatalogNode* c = Entry(listing, "C.ZIP");
    CatalogNode* readMe = Entry(listing, "README.TXT");
    files = &ListOf({a, readme, smythe, c, readMe});  // 1 A.ZIP 2 README 3 SMYTHE.TXT 4 C.ZIP 5 README.TXT
    volumes = &ListOf({big, small});
  }
  // Searches the whole screen, for texts whose exact position is not being checked.
  static bool Shows(const std::string& text) { return TheScreen().DumpUtf8().find(text) != std::string::npos; }
  NodeList* files = nullptr;
  NodeList* volumes = nullptr;
};

// Each search is started with the bar on 4 yet finds entries 1 to 3, which shows that Find begins
// at the top and not at the bar.
TEST_F(FindTest, EachKindFromTheTopOfTheList) {
  const struct {
    const char* what;
    std::vector<std::string> typed;  // "<ESC>", "<ENTER>", "<DOWN>" or text
    bool onVolumes;
    // The position found, or 0 after a failed search or an abandoned name or category prompt.
    // Leaving the menu itself returns the position passed in, here 4.
    int64_t found;
    std::string message;  // on row 22 after the search ("" when it was found)
  } cases[] = {
      {"a mask, upper-cased", {"f", "*.zip", "<ENTER>"}, false, 1, ""},
      {"a name without a wildcard", {"F", "readme", "<ENTER>"}, false, 2, ""},
      {"a whole comment", {"c", "game", "<ENTER>"}, false, 2, ""},
      {"a word inside a comment", {"c", "*best*", "<ENTER>"}, false, 3, ""},
      {"a comment nowhere", {"c", "chess", "<ENTER>", "<ESC>"}, false, 0, "CHESS not found."},
      {"free space on volumes", {"s", "1000000", "<ENTER>"}, true, 1, ""},
      {"free space on files",
       {"s", "1000000", "<ENTER>", "<ESC>"},
       false,
       0,
       "Entry with greater than  1000000 bytes free  not found."},
      {"a free space that is no number: the limit 0", {"s", "12k", "<ENTER>", "x", "<ESC>"}, true, 1, ""},
      {"a sound-alike name", {"x", "Smith", "<ENTER>"}, false, 3, ""},
      {"a sound-alike abandoned: the Esc character is searched",
       {"x", "<ESC>", "<ESC>"},
       false,
       0,
       "\xE2\x86\x90 not found"},
      {"a category", {"g", "<DOWN>", "<ENTER>"}, false, 3, ""},
      {"a file name abandoned: nothing searched", {"f", "<ESC>"}, false, 0, ""},
      {"a free space abandoned: no number, so the limit 0", {"s", "<ESC>", "<ESC>"}, true, 1, ""},
      {"a category abandoned: nothing searched", {"g", "<ESC>"}, false, 0, ""},
      {"other keys, then the menu left", {"q", "<DOWN>", "<ESC>"}, false, 4, ""},
  };
  for (const auto& c : cases) {
    // A blank screen and fresh run state for each case, so that a message left by the case before
    // cannot satisfy this one.
    TheScreen() = Screen();
    ResetBrowserRunState();
    catalog.changed = false;
    for (const std::string& typed : c.typed) {
      // Only a string that is exactly one of these marks becomes a key; anything else is typed
      // character by character.
      if (typed == "<ESC>") Keys().Add(keys::kEsc);
      else if (typed == "<ENTER>") Keys().Add(keys::kEnter);
      else if (typed == "<DOWN>") Keys().Add(keys::kDown);
      else Type(typed);
    }
    const int64_t found = FindDialog(c.onVolumes ? *volumes : *files, 4);
    EXPECT_EQ(found, c.found) << c.what;
    // No key left over means that the dialog took the closing Esc of each message too; a leftover
    // would also be read by the next case.
    EXPECT_EQ(Keys().Remaining(), 0u) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(ScreenText(3, 22, 60).substr(0, c.message.size()), c.message) << c.what;
    }
    EXPECT_FALSE(catalog.changed) << c.what;
  }
}

TEST_F(FindTest, TheScreensOfTheDialog) {
  Keys().Add(keys::kEsc);
  FindDialog(*files, 2);
  EXPECT_EQ(ScreenText(66, 20, 15), "Find File Menu ");
  EXPECT_TRUE(Shows(" Filenames  Comments  Size  soundeX"));
  EXPECT_TRUE(Shows("cateGory"));

  Type("s12k");
  Keys().Add(keys::kEnter);
  // No key is queued for the message, so the run ends while it waits and its text is still on the
  // screen to be read.
  RunUntilKeysEnd([this] { FindDialog(*volumes, 2); });
  EXPECT_EQ(ScreenText(3, 22, 40), " Invalid free space entry               ");
  EXPECT_EQ(ScreenText(55, 23, 24), " Press <ESC> to continue");
  EXPECT_EQ(searchState.freeSpaceLimit, 0);

  Type("c");
  Type("*best*");
  Keys().Add(keys::kEnter);
  FindDialog(*files, 2);
  EXPECT_EQ(ScreenText(3, 22, 31), " Searching comments for: *BEST*");

  Type("x");
  Type("Smith");
  Keys().Add(keys::kEnter);
  FindDialog(*files, 2);
  EXPECT_EQ(ScreenText(3, 22, 31), " Searching filenames for: Smith");
  // The Searching line shows the name as typed, while the buffer holds its code: S, 5 for M, 3 for
  // T, filled up with 0. SMYTHE gives the same S530, which is how entry 3 is found.
  EXPECT_EQ(maskBuffer, "S530");

  Type("g");
  Keys().Add(keys::kDown);
  Keys().Add(keys::kEnter);
  FindDialog(*files, 2);
  EXPECT_EQ(ScreenText(3, 22, 35), " Searching comments for: GAMES     ");
}

TEST_F(FindTest, AFreeSpaceSearchRunsWhateverTheTextSearchBeforeLeft) {
  for (const char* before : {"f\x1B", "c\x1B", "x\x1B"}) {
    Type(before);
    if (before[0] == 'x') Keys().Add(keys::kEsc);  // the Esc character's code is not found
    FindDialog(*files, 3);
    Type("s999");
    Keys().Add(keys::kEnter);
    // Both volumes have more than 999 bytes, so Find stops at 1 and Next, going on after 1,
    // reaches 2. A kind or pattern left over from the text search would spoil either result.
    EXPECT_EQ(FindDialog(*volumes, 2), 1) << "after " << before[0];
    EXPECT_EQ(SearchList(*volumes, 1, searchState.searchKind), 2) << "Next after " << before[0];
  }
}

TEST_F(FindTest, NextGoesOnFromTheHighlightedEntryAndStaysWhenThereIsNoMore) {
  Type("f*.zip");
  Keys().Add(keys::kEnter);
  int64_t at = FindDialog(*files, 0);
  EXPECT_EQ(at, 1);
  // Next starts after the position it is given: from A.ZIP at 1 it passes 2 and 3 and stops at
  // C.ZIP.
  at = SearchList(*files, at, searchState.searchKind);
  EXPECT_EQ(at, 4);
  Keys().Add(keys::kMouseRight);  // the right button is Esc too
  // No ZIP follows 4, and the search does not wrap round to 1. A failed Next returns the position
  // it was given, where a failed Find returns 0.
  at = SearchList(*files, at, searchState.searchKind);
  EXPECT_EQ(at, 4) << "the bar stays";
  EXPECT_EQ(ScreenText(3, 22, 16), "*.ZIP not found.");
  EXPECT_EQ(ScreenText(50, 23, 24), "press <ESC> to continue ");

  // The free-space limit stays for Next, and so does the figure typed.
  Type("s");
  Type("999");
  Keys().Add(keys::kEnter);
  at = FindDialog(*volumes, 0);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(SearchList(*volumes, at, searchState.searchKind), 2);

  // Before any search Next does nothing.
  ResetBrowserRunState();
  maskBuffer.clear();
  EXPECT_EQ(SearchList(*files, 3, searchState.searchKind), 3);
}

TEST_F(FindTest, TheViewFilterLeavesItsLastMaskForNext) {
  NewCatalog();
  settings.includeOn = true;
  // The order matters: a TXT name fails the first mask and is then tested with the second, which
  // leaves *.TXT behind.
  settings.includeMasks = {"*.ZIP", "*.TXT"};
  CatalogNode* work = Volume("WORK:");
  CatalogNode* root = Listing(work, "WORK:");
  Entry(root, "A.TXT");
  Entry(root, "B.ZIP");
  Entry(root, "C.TXT");
  Entry(root, "DOCS", 0x10, -1);
  Entry(Listing(work, "WORK:\\DOCS"), "Z.TXT");
  // View: 1 A.TXT  2 B.ZIP  3 C.TXT  4 DOCS  5 Z.TXT. Find B.ZIP, Dir into DOCS and back, then
  // Next looks for the mask that Z.TXT was tested with last, *.TXT.
  Type("ffb.zip");
  Keys().Add(keys::kEnter);
  // Find has put the bar on 2, so two steps down reach DOCS at 4; the two steps up after the
  // return bring it back to B.ZIP.
  Press({keys::kDown, keys::kDown});
  Type("d");
  Press({keys::kEsc});
  Press({keys::kUp, keys::kUp});
  Type("n");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(maskBuffer, "*.TXT");
  // With the typed b.zip still in the buffer, Next would have found nothing and stayed on 2.
  EXPECT_EQ(ScreenText(35, 3, 5), "C.TXT") << "Next from B.ZIP";
}

// The whole text must be a decimal number. A sign, a fraction and an exponent are accepted; blanks
// at either end, trailing letters, hexadecimal, inf and nan are refused.
TEST(FreeSpaceText, StandardNumbersOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1000000", true, 1000000}, {"-5", true, -5},      {"+7", true, 7},   {"2.5", true, 2.5},
      {"1e6", true, 1000000},     {"12k", false, 0},     {"", false, 0},    {" 12", false, 0},
      {"12 ", false, 0},          {"\x1B", false, 0},    {"++1", false, 0}, {"inf", false, 0},
      {"nan", false, 0},          {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a parse that reports success without storing its
    // result is noticed.
    double value = -99;
    EXPECT_EQ(ParseFreeSpace(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
