// The view's pattern, the include/exclude rule over names, what maskBuffer is left holding,
// and the category test of Limit.
#include <gtest/gtest.h>

#include "browser/view_filter.h"
#include "browser_fixture.h"
#include "catalog/masks.h"
#include "platform/settings.h"

namespace {

struct PatternCase {
  const char* pattern;
  std::string text;
  bool matches;
};

TEST(MatchPattern, FollowsTheTailRetry) {
  const PatternCase cases[] = {
      {"*A", "ABA", true},           // the final run is matched at its last place
      {"*A", "ABAB", false},
      {"*A", "BA", true},
      {"*.ZIP", "A.ZIP.ZIP", true},  // the first .ZIP is not the end
      {"*AB", "ABXAB", true},
      {"*AA", "AAA", true},          // overlapping places
      {"*A?", "ABA", false},         // a run followed by ? is not retried
      {"*.TXT", "READ.TXT", true},
      {"*.TXT", "READ.TX", false},
      {"*.TXT", "read.txt", false},  // no case folding
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"AB?", "AB", true},           // a final ? may match nothing
      {"AB?", "ABCD", false},
      {"README", "README", true},
      {"README", "README.TXT", false},
      {"*.*", "README", false},
      {"*", "", true},
      {"?", "", true},
      {"", "", true},                // an empty pattern matches only an empty text
      {"", "A", false},
      {"A*", "", false},
      {"*?", "X", true},
      {"*?", "XY", false},           // a star before ? matches nothing
      {"**B", "AB", true},
      {"*E*.EXE", "EDIT.EXE", true},
      {"*GAME*", "A GREAT GAME TO PLAY", true},
      {"GAME", "A GREAT GAME", false},
      {"GAMES     ", "GAMES     ", true},  // padded category names are equal texts
      {"GAMES     ", "GAMESX    ", false},
      {"*X", std::string(80, 'A') + "X", false},  // nothing past 80 characters is seen
      {"*A", std::string(80, 'A') + "X", true},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(MatchPattern(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
    maskBuffer = c.pattern;
    EXPECT_EQ(MatchPattern(c.text), c.matches) << "through maskBuffer: " << c.pattern;
  }
}

struct ViewMaskCase {
  bool excludeOn, includeOn;
  const char* name;
  bool passes;
  const char* maskLeft;  // what maskBuffer holds afterwards
};

TEST(PassesViewMasks, IncludeListDecidesAndTheLastMaskTestedStays) {
  FreshPlatform();
  settings.excludeMasks = {"*.BAK", "", "TEMP.*", "", "", "", "", "", "*.OLD"};
  settings.includeMasks = {"", "*.TXT", "", "*.BAK", "*A", "", "", "", ""};
  const ViewMaskCase cases[] = {
      {false, false, "ANY.BAK", true, "before"},
      {true, false, "OLD.BAK", false, "*.BAK"},
      {true, false, "TEMP.DAT", false, "TEMP.*"},
      {true, false, "KEEP.DAT", true, "*.OLD"},  // every exclude mask went through
      {false, true, "A.TXT", true, "*.TXT"},
      {false, true, "DATA", true, "*A"},         // the tail retry: DATA ends with A
      {false, true, "A.DAT", false, "*A"},       // empty include masks are skipped
      {true, true, "OLD.BAK", true, "*.BAK"},    // excluded and included: shown
      {true, true, "KEEP.DAT", false, "*A"},
  };
  for (const ViewMaskCase& c : cases) {
    settings.excludeOn = c.excludeOn;
    settings.includeOn = c.includeOn;
    maskBuffer = "before";
    EXPECT_EQ(PassesViewMasks(c.name), c.passes)
        << "exclude " << c.excludeOn << " include " << c.includeOn << " name " << c.name;
    EXPECT_EQ(maskBuffer, c.maskLeft) << c.name;
  }
  // An empty last exclude mask still passes through the buffer.
  settings.excludeOn = true;
  settings.includeOn = false;
  settings.excludeMasks[8] = "";
  EXPECT_TRUE(PassesViewMasks("KEEP.DAT"));
  EXPECT_EQ(maskBuffer, "");
}

class ViewFilterTest : public BrowserTest {};

TEST_F(ViewFilterTest, PlainDirectoriesAndVolumesAreAlwaysShown) {
  settings.includeOn = true;
  settings.includeMasks = {"*.COM", "*.EXE", "", "", "", "", "", "", ""};
  struct Case {
    const char* name;
    uint8_t attr;
    bool shown;
  };
  const Case cases[] = {
      {"DOCS", 0x10, true},       {"WORK:", 0x18, true},      {"RO", 0x11, false},
      {"RO.EXE", 0x11, true},     {"HIDDEN", 0x12, false},    {"GAME.EXE", 0x20, true},
      {"README.TXT", 0x20, false}, {"MEMBER.COM", 0, true},   {"\xAF" "DELETED\xAE", 0x20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownByView(*Loose(c.name, c.attr)), c.shown) << c.name;
}

TEST_F(ViewFilterTest, SameCategoryComparesThePaddedNames) {
  CatalogNode* games = Loose("A");
  games->SetCategory("GAMES");
  CatalogNode* off = Loose("B");
  off->SetCategory("OFF");
  EXPECT_TRUE(SameCategory(*games, "GAMES     "));
  EXPECT_FALSE(SameCategory(*games, "GAMES"));
  EXPECT_FALSE(SameCategory(*games, "games     "));
  EXPECT_FALSE(SameCategory(*games, "NONE      "));
  // Categories are always padded, so the exact text OFF never stands in a node.
  EXPECT_TRUE(SameCategory(*off, "OFF       "));
}

}  // namespace
