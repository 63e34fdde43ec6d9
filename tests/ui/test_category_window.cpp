// The category window as a picker: what it returns, and what it leaves in the settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/category_window.h"

namespace {

TEST(PickCategory, ReturnsTheNameUnderTheBarOnEnterOnly) {
  const struct {
    const char* what;
    int from;
    std::vector<KeyWord> keys;
    bool picked;
    const char* name;  // returned; unchanged ("x") when nothing was picked
    const char* next;  // the next volumes' category afterwards
  } cases[] = {
      {"Enter at once", 2, {keys::kEnter}, true, "GAMES     ", "GAMES     "},
      {"Down, Enter", 2, {keys::kDown, keys::kEnter}, true, "DOS-UTILS ", "DOS-UTILS "},
      {"Right, Enter: the other column", 2, {keys::kRight, keys::kEnter}, true, "FORTRAN   ",
       "FORTRAN   "},
      {"Esc: nothing picked, the next category set", 2, {keys::kDown, keys::kEsc}, false, "x",
       "DOS-UTILS "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshPlatform();
    settings.currentCategory = static_cast<uint8_t>(c.from);
    for (KeyWord k : c.keys) Keys().Add(k);
    std::string name = "x";
    EXPECT_EQ(PickCategory(name), c.picked);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(settings.categories[settings.currentCategory - 1], c.next);
    EXPECT_EQ(Keys().Remaining(), 0u);
    EXPECT_FALSE(categoriesChanged);
  }
}

TEST(PickCategory, ARenamedEntryIsReturnedUnderItsNewName) {
  FreshPlatform();
  settings.currentCategory = 5;
  Keys().AddText("Uutils");
  Keys().Add(keys::kEnter);  // ends the field: the bar moves on to 6
  Keys().Add(keys::kUp);
  Keys().Add(keys::kEnter);
  std::string name;
  EXPECT_TRUE(PickCategory(name));
  EXPECT_EQ(name, "UTILS     ");
  EXPECT_TRUE(categoriesChanged);
}

TEST(PickCategory, NoRoomToSaveTheScreenPicksNothingAndTakesNoKey) {
  FreshPlatform(3000);
  Keys().Add(keys::kEnter);
  std::string name = "x";
  EXPECT_FALSE(PickCategory(name));
  EXPECT_EQ(name, "x");
  EXPECT_EQ(Keys().Remaining(), 1u);
}

}  // namespace
