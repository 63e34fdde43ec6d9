// The include/exclude rule over names, what maskBuffer is left holding, and the category
// test of Limit.
#include <gtest/gtest.h>

#include "browser/view_filter.h"
#include "browser_fixture.h"
#include "catalog/masks.h"
#include "platform/run/settings.h"

namespace {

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
