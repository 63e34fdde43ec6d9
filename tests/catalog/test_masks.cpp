// The include/exclude mask test.
#include <gtest/gtest.h>

#include "catalog/masks.h"
#include "platform/run/settings.h"
#include "support/harness.h"

namespace {

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

TEST(MatchMask, FollowsTheFirstOccurrenceRule) {
  const MaskCase cases[] = {
      {"*.*", "README", false},      // a name without a dot
      {"*.*", "README.TXT", true},
      {"*", "README", true},
      {"*", "A.B.C", true},
      {"AB?", "AB", true},           // a final ? may match nothing
      {"AB?", "ABC", true},
      {"AB?", "ABCD", false},
      {"*A", "ABA", false},          // only the first A is tried
      {"*A", "BA", true},
      {"*?.TXT", "A.TXT", true},
      {"*?.TXT", "AB.TXT", false},   // exactly one character before .TXT
      {"*?.TXT", ".TXT", false},
      {"*.TXT", "NOTES.TXT", true},
      {"*.TXT", "NOTES.TX", false},
      {"*.TXT", "notes.txt", false}, // no case folding
      {"?", "", true},
      {"A*", "", false},
      {"", "A", false},
      {"", "", true},
      {"A?C", "AXC", true},
      {"A?C", "AXD", false},
      {"**B", "AB", true},
      {"*?", "X", true},
      {"*E*.EXE", "EDIT.EXE", true},
      {"            ", "ANYTHING", false},  // a blank entry never matches a real name
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MatchMask(c.mask, c.name), c.matches) << "mask \"" << c.mask << "\" name \"" << c.name << "\"";
    EXPECT_EQ(maskBuffer, c.mask) << "the mask is tested through maskBuffer";
  }
}

struct PassCase {
  bool excludeOn, includeOn;
  const char* name;
  bool passes;
};

TEST(PassesMasks, IncludeListAloneDecidesWhenBothAreOn) {
  FreshPlatform();
  settings.excludeMasks = {"*.BAK", "", "TEMP.*", "", "", "", "", "", std::string(12, ' ')};
  settings.includeMasks = {"*.TXT", "", "*.BAK", "", "", "", "", "", std::string(12, ' ')};
  const PassCase cases[] = {
      {false, false, "ANY.BAK", true},   {true, false, "OLD.BAK", false},
      {true, false, "TEMP.DAT", false},  {true, false, "KEEP.DAT", true},
      {false, true, "A.TXT", true},      {false, true, "A.DAT", false},
      {true, true, "OLD.BAK", true},     // excluded and included: enters
      {true, true, "KEEP.DAT", false},   // in neither list: does not
      {true, true, "A.TXT", true},
  };
  for (const PassCase& c : cases) {
    settings.excludeOn = c.excludeOn;
    settings.includeOn = c.includeOn;
    EXPECT_EQ(PassesMasks(c.name), c.passes)
        << "exclude " << c.excludeOn << " include " << c.includeOn << " name " << c.name;
  }
}

TEST(PassesMasks, BuiltInIncludeListAndLongNames) {
  FreshPlatform();
  settings.includeOn = true;
  EXPECT_TRUE(PassesMasks("GAME.EXE"));
  EXPECT_TRUE(PassesMasks("PACK.ZIP"));
  EXPECT_FALSE(PassesMasks("PICTURE.GIF"));
  // The name is cut to 12 characters before the test.
  settings.includeMasks[0] = "ABCDEFGH.TXT";
  EXPECT_TRUE(PassesMasks("ABCDEFGH.TXTX"));
}

}  // namespace
