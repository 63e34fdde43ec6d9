// The category window on an entry: moving the bar, renaming, sorting, and which node it marks
// changed.
#include <gtest/gtest.h>

#include "browser/category_dialog.h"
#include "catalog/catalog.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "support/harness.h"
#include "ui/category_window.h"

namespace {

// Runs the category window on a node with scripted keys and checks the category table, the node
// and the changed flags afterwards. The window works on shared settings: the table of 24 names and
// the bar's place in it, which also decides the category the next volume gets. Most tests pass the
// temporary node, which stands outside the catalogue and must not mark it changed; one passes a
// real entry to show the difference. Keys have to be queued before the call, with one that closes
// the window last.
class CategoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    BuildCategoryMenus();
    NewCatalog();
    temporary.name.Set(kTemporaryNodeName);
  }
  // The name the next volume read gets.
  std::string NextCategory() { return settings.categories[settings.currentCategory - 1]; }
  CatalogNode temporary;
};

TEST_F(CategoryTest, TheBarMovesAndWrapsAndStaysOnTheNextVolumesCategory) {
  const struct {
    int from;
    std::vector<KeyWord> keys;
    const char* name;  // the category highlighted when leaving
  } cases[] = {
      {1, {keys::kUp}, "MISC      "},
      {24, {keys::kDown}, "NONE      "},
      {3, {keys::kLeft}, "COBOL     "},
      {3, {keys::kLeft, keys::kLeft}, "DOS-UTILS "},
      {20, {keys::kRight}, "EDUCATION "},
      {10, {keys::kHome}, "NONE      "},
      {10, {keys::kEnd}, "MISC      "},
      {1, {keys::kDown}, "GAMES     "},
  };
  for (const auto& c : cases) {
    // The bar's place and the names outlive the window, so each case starts from the default
    // table.
    settings = Settings();
    settings.currentCategory = static_cast<uint8_t>(c.from);
    for (KeyWord k : c.keys) Keys().Add(k);
    Keys().Add(keys::kEsc);
    CategoryDialog(&temporary);
    EXPECT_EQ(NextCategory(), c.name) << "from " << c.from;
    EXPECT_EQ(temporary.Category(), "          ") << "Esc gives the node nothing";
  }
  EXPECT_FALSE(catalog.changed);
  EXPECT_FALSE(categoriesChanged);
}

TEST_F(CategoryTest, UpdateRenamesAndMovesTheBarOn) {
  // Typed names are stored in capitals and padded to ten cells. An empty name, one with a leading
  // blank, or Esc keeps the old name, yet the bar still moves on, from 24 round to 1, and the
  // table still counts as changed.
  const struct {
    int at;
    std::vector<std::string> typed;  // "<ESC>" for Esc in the field
    const char* newName;             // of category `at`
    int barAfter;
  } cases[] = {
      {5, {"utils"}, "UTILS     ", 6},
      {5, {""}, "FILE-UTILS", 6},
      {5, {" lead"}, "FILE-UTILS", 6},
      {5, {"x", "<ESC>"}, "FILE-UTILS", 6},
      {24, {"last"}, "LAST      ", 1},
  };
  for (const auto& c : cases) {
    settings = Settings();
    categoriesChanged = false;
    settings.currentCategory = static_cast<uint8_t>(c.at);
    Keys().AddText("U");
    for (const std::string& t : c.typed) {
      if (t == "<ESC>") {
        Keys().Add(keys::kEsc);
      } else {
        Keys().AddText(t);
      }
    }
    // Esc has already closed the field; an Enter here would then accept the category and leave the
    // next Enter unread.
    if (c.typed.back() != "<ESC>") Keys().Add(keys::kEnter);
    Keys().Add(keys::kEnter);  // Accept: the table is not sorted on this way out
    CategoryDialog(&temporary);
    EXPECT_EQ(settings.categories[c.at - 1], c.newName) << c.at << " " << c.typed.front();
    // Enter gives the node the category under the bar, which is the one after the renamed:
    // updating 5 gives the node number 6.
    EXPECT_EQ(temporary.Category(), settings.categories[c.barAfter - 1]) << c.at << " " << c.typed.front();
    EXPECT_TRUE(categoriesChanged);
  }
  EXPECT_FALSE(catalog.changed) << "the temporary node never marks the catalogue";
}

TEST_F(CategoryTest, EscSortsTheTableAndTheNextCategoryFollowsItsName) {
  settings.currentCategory = 2;  // GAMES
  Keys().Add(keys::kDown);
  Keys().Add(keys::kDown);
  Keys().Add(keys::kDown);  // 5
  Keys().AddText("Uzzz");
  Keys().Add(keys::kEnter);  // bar on 6, INFO-TEXT
  Keys().Add(keys::kEsc);
  CategoryDialog(&temporary);
  EXPECT_EQ(settings.categories[0], "NONE      ");
  EXPECT_EQ(settings.categories[23], "ZZZ       ");
  // The comparison starts at the second name because NONE keeps the first place whatever its
  // spelling; only the 23 after it are sorted.
  for (int i = 2; i < 24; ++i) EXPECT_LE(settings.categories[i - 1], settings.categories[i]) << i;
  // The place is looked up again by name after sorting, so the next volume still gets the category
  // that was highlighted.
  EXPECT_EQ(NextCategory(), "INFO-TEXT ");
}

TEST_F(CategoryTest, EnterOnARealEntryMarksTheCatalogueEvenWithTheSameCategory) {
  CatalogNode entry;
  entry.name.Set("A.TXT");
  entry.SetCategory("NONE");
  settings.currentCategory = 1;
  Keys().Add(keys::kEnter);
  CategoryDialog(&entry);
  EXPECT_EQ(entry.Category(), "NONE      ");
  EXPECT_TRUE(catalog.changed);
}

TEST_F(CategoryTest, NoRoomToSaveTheScreenDoesNothing) {
  FreshPlatform(3000);
  NewCatalog();
  Keys().Add(keys::kEnter);
  CategoryDialog(&temporary);
  // The window gives up before reading a key, so the Enter is still in the script.
  EXPECT_EQ(Keys().Remaining(), 1u);
  EXPECT_EQ(temporary.Category(), "          ");
}

}  // namespace
