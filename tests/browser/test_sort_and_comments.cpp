// The Sort box and its two menus, and the comment editor with the scratchpad.
#include <gtest/gtest.h>

#include "browser/browser_commands.h"
#include "browser/browser_state.h"
#include "browser/comments.h"
#include "browser/sort_dialog.h"
#include "browser_screen_fixture.h"
#include "platform/run/heap.h"
#include "ui/line_editor.h"
#include "ui/ui_checks.h"

namespace {

// Each test queues its keys first, then runs the sort dialog, the comment editor or the whole
// browser, and reads the outcome from the list, the nodes, the emulated screen and shared state
// such as catalog.changed and scratchpad. A run that uses up its keys and returns is called
// directly; one that would still be waiting goes through RunUntilKeysEnd, which leaves the screen
// as it stood at that prompt. Both fixtures build a small catalogue and keep a pointer to its
// list, which the dialog reorders in place. State carries over between the steps of a test, so the
// flags are reset before each check that depends on them.
class SortDialogTest : public BrowserScreenTest {
 protected:
  void SetUp() override {
    BrowserScreenTest::SetUp();
    CatalogNode* listing = Listing(Volume("WORK:"), "WORK:");
    // The last number is what the size sort goes by: "sa" gives 5, 10, 20, 30. The starting order
    // matches none of the expected results, so a sort that did nothing would fail.
    list = &ListOf({Entry(listing, "B.TXT", 32, 30), Entry(listing, "A.TXT", 32, 10), Entry(listing, "README", 32, 20),
                    Entry(listing, "C.COM", 32, 5)});
  }
  NodeList* list = nullptr;
};

TEST_F(SortDialogTest, FieldThenOrder) {
  // The first key that counts picks the field, the second the direction. Equal fields fall back to
  // the name in the chosen direction: in "xqgzd" x, q and z do nothing, g takes the category, and
  // d then lists the names from README down to A.TXT.
  const struct {
    const char* typed;
    std::vector<std::string> names;
  } cases[] = {
      {"ea", {"README", "C.COM", "A.TXT", "B.TXT"}},
      {"fd", {"README", "C.COM", "B.TXT", "A.TXT"}},
      {"sa", {"C.COM", "A.TXT", "README", "B.TXT"}},
      {"#a", {"A.TXT", "B.TXT", "C.COM", "README"}},          // equal disk numbers: by name
      {"xqgzd", {"README", "C.COM", "B.TXT", "A.TXT"}},       // other keys are ignored
      {"pa", {"A.TXT", "B.TXT", "C.COM", "README"}},
  };
  // The cases share one list, so each sort starts from the order the last one left. That shows
  // ties are settled by name and not by the earlier order.
  for (const auto& c : cases) {
    Type(c.typed);
    SortDialog(*list);
    EXPECT_EQ(Names(*list), c.names) << c.typed;
    EXPECT_EQ(Keys().Remaining(), 0u) << c.typed;
    for (int row = 15; row <= 20; ++row) EXPECT_EQ(ScreenText(39, row, 42), std::string(42, ' ')) << "blanked";
  }
}

TEST_F(SortDialogTest, TheBoxAndEscInEitherMenu) {
  Type("e");
  // Only the field is chosen, so the run stops in the order menu with the box still drawn.
  RunUntilKeysEnd([this] { SortDialog(*list); });
  EXPECT_EQ(CellChars(39, 15, 32), "\xDA" + std::string(12, '\xC4') + " Sort " + std::string(12, '\xC4') + "\xBF");
  EXPECT_EQ(ScreenText(41, 17, 21), "Sort field: Extension");
  EXPECT_EQ(ScreenText(71, 20, 10), " Sort Menu");
  EXPECT_EQ(ScreenText(3, 22, 9), "Ascending");
  EXPECT_EQ(CellChars(39, 20, 1), "\xC0");

  // Taken after the unfinished run above, so the comparison covers just the two Esc runs.
  const std::vector<std::string> before = Names(*list);
  // The first string leaves from the field menu, the second from the order menu with a field
  // already picked.
  for (const char* typed : {"\x1B", "s\x1B"}) {
    Type(typed);
    SortDialog(*list);
    EXPECT_EQ(Names(*list), before) << "Esc leaves the list";
    for (int row = 15; row <= 20; ++row) EXPECT_EQ(ScreenText(39, row, 42), std::string(42, ' '));
  }
}

TEST_F(SortDialogTest, TheFieldMenuNamesTheSevenFieldsSideBySide) {
  RunUntilKeysEnd([this] { SortDialog(*list); });
  // The capital or sign in each name is its key, hence G for cateGory and # for disk #. D means
  // Date here but descending in the next menu.
  EXPECT_EQ(ScreenText(3, 22, 57), " Filename  Extension  Path  Date  Size  disk #  cateGory ");
  EXPECT_EQ(ScreenText(72, 23, 7), " <ESC> ");
}

TEST_F(SortDialogTest, SortInTheBrowserRepaintsThePageWithTheSamePosition) {
  Press({keys::kDown});
  Type("sfd");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(2, 3, 20), "    1. README       ");
  EXPECT_EQ(ScreenText(2, 4, 20), "    2. C.COM        ");
  // The bar was on entry 2 before the sort and stays on row 4, although another file may now stand
  // there; the window must follow to the new one.
  EXPECT_EQ(ScreenAttr(2, 4), SelectAttr()) << "the position kept its number";
  EXPECT_EQ(ScreenText(35, 3, 5), "C.COM");
}

class CommentTest : public BrowserScreenTest {
 protected:
  void SetUp() override {
    BrowserScreenTest::SetUp();
    listing = Files(5);
    // Entries count from 1, as positions in the browser do. The list is looked up at each call, so
    // it may be set after this line.
    entry = [this](int i) { return (*list)[static_cast<uint32_t>(i)]; };
    NodeList& all = ListOf({FindChild("F01.TXT", listing), FindChild("F02.TXT", listing),
                            FindChild("F03.TXT", listing), FindChild("F04.TXT", listing),
                            FindChild("F05.TXT", listing)});
    list = &all;
  }
  // Runs the comment editor on entry `at` of the level with the keys given.
  int64_t Edit(int64_t at) {
    // A fresh level for each call, so no position survives from an earlier edit; the returned
    // position shows where PgUp or PgDn ended.
    BrowserLevel level(*list, 1, 1);
    level.Select(at);
    ShowSelection(level);
    KeyWord key = browser_keys::kComments;
    DispatchBrowserCommand(level, key);
    return level.Position();
  }
  CatalogNode* listing = nullptr;
  NodeList* list = nullptr;
  std::function<CatalogNode*(int)> entry;
};

TEST_F(CommentTest, TheEditorStoresMovesAndKeeps) {
  entry(2)->SetComment("old two");
  // Entry 4 stays removed through all the cases, so moves must step over it: 3 to 5 with PgDn, 5
  // to 3 with PgUp.
  MarkRemoved(entry(4));
  const struct {
    const char* what;
    int64_t from;
    std::vector<KeyWord> keys;
    int64_t endsOn;
    // An empty string is a stored but empty comment, unlike "-". Enter, PgDn and PgUp store the
    // field even when nothing was typed, while Esc drops it. Emptying an old comment with Alt-C
    // and pressing Enter removes it altogether.
    std::vector<std::string> comments;  // of entries 1 to 5; "-" for none
  } cases[] = {
      {"Esc on an entry without a comment", 1, {keys::kEsc}, 1, {"-", "old two", "-", "-", "-"}},
      {"Enter on an empty field", 1, {keys::kEnter}, 1, {"", "old two", "-", "-", "-"}},
      {"typed, then PgDn to the next entry and Esc there",
       1,
       {CharKey('h'), CharKey('i'), keys::kPgDn, keys::kEsc},
       2,
       {"hi", "old two", "-", "-", "-"}},
      {"PgDn skips the removed entry", 3, {CharKey('x'), keys::kPgDn, keys::kEnter}, 5, {"-", "old two", "x", "-", ""}},
      {"PgUp on the first entry stays on it", 1, {keys::kPgUp, keys::kEsc}, 1, {"", "old two", "-", "-", "-"}},
      {"Alt-C and Enter remove the comment", 2, {keys::kAltC, keys::kEnter}, 2, {"-", "-", "-", "-", "-"}},
      {"Esc keeps the old comment", 2, {CharKey('z'), keys::kEsc}, 2, {"-", "old two", "-", "-", "-"}},
      {"PgUp back over the removed entry", 5, {keys::kPgUp, keys::kEsc}, 3, {"-", "old two", "-", "-", ""}},
  };
  for (const auto& c : cases) {
    // The nodes are shared by the cases, so comments stored by the last one are undone first.
    for (int i : {1, 3, 5}) entry(i)->ClearComment();
    entry(2)->SetComment("old two");
    catalog.changed = false;
    for (KeyWord key : c.keys) Keys().Add(key);
    EXPECT_EQ(Edit(c.from), c.endsOn) << c.what;
    for (int i = 1; i <= 5; ++i) {
      // Entry 4 is not read, just reported as "-".
      const std::string shown = i == 4 ? "-" : entry(i)->HasComment() ? entry(i)->CommentText() : "-";
      EXPECT_EQ(shown, c.comments[static_cast<size_t>(i - 1)]) << c.what << ", entry " << i;
    }
    EXPECT_TRUE(catalog.changed) << c.what << ": the catalogue counts as changed";
    EXPECT_EQ(Keys().Remaining(), 0u) << c.what;
  }
}

TEST_F(CommentTest, TheFieldStandsOverTheCommentPanel) {
  // The field is 40 columns wide, so these 42 characters wrap with "bc" on the second row. End
  // puts the cursor behind them: row 12, column 35 + 2 = 37.
  entry(1)->SetComment(std::string(40, 'a') + "bc");
  infoOpen = false;
  Keys().Add(keys::kEnd);
  RunUntilKeysEnd([this] { Edit(1); });
  EXPECT_TRUE(infoOpen) << "the editor opens the window";
  EXPECT_EQ(ScreenText(35, 11, 40), std::string(40, 'a'));
  EXPECT_EQ(ScreenText(35, 12, 3), "bc ");
  EXPECT_EQ(ScreenAttr(35, 11), WindowFieldAttr());
  EXPECT_EQ(ScreenAttr(2, 3), SelectAttr()) << "the entry keeps the bar";
  EXPECT_EQ(TheScreen().Cursor().row, 12);
  EXPECT_EQ(TheScreen().Cursor().col, 37);
}

TEST_F(CommentTest, NoRoomForANewComment) {
  // Too small a budget for a new comment. It stays in force for the second half, where editing an
  // existing comment still works.
  HeapSetBudget(81);
  // With no key queued the run ends at the notice, which is then still on the screen to be found.
  RunUntilKeysEnd([this] { Edit(1); });
  EXPECT_NE(TheScreen().DumpUtf8().find("TOO LITTLE MEMORY FOR THIS OPERATION"), std::string::npos);
  EXPECT_FALSE(entry(1)->HasComment());
  EXPECT_FALSE(catalog.changed) << "the editor did not open";
  entry(1)->SetComment("kept");
  Keys().Add(keys::kEnter);
  Edit(1);  // an entry with a comment needs no room
  EXPECT_TRUE(catalog.changed);
}

TEST_F(CommentTest, TheScratchpad) {
  entry(1)->SetComment("ABC");
  BrowserLevel level(*list, 1, 1);
  level.Select(1);
  CopyToScratchpad(level);
  EXPECT_EQ(scratchpad, "ABC");
  level.Select(3);
  catalog.changed = false;
  CopyFromScratchpad(level);
  EXPECT_EQ(entry(3)->CommentText(), "ABC");
  EXPECT_TRUE(catalog.changed);

  level.Select(2);  // no comment: the scratchpad empties
  CopyToScratchpad(level);
  EXPECT_EQ(scratchpad, "");
  level.Select(3);
  // Entry 3 still holds "ABC" from the first paste. Pasting the empty scratchpad takes it away,
  // which counts as a change; a second paste finds no comment and must leave the flag alone.
  catalog.changed = false;
  CopyFromScratchpad(level);
  EXPECT_FALSE(entry(3)->HasComment());
  EXPECT_TRUE(catalog.changed);
  catalog.changed = false;
  CopyFromScratchpad(level);
  EXPECT_FALSE(catalog.changed) << "nothing to take away";

  // The unshifted keys in the browser do the same: "," copies, "." pastes.
  entry(1)->SetComment("XYZ");
  // The browser opens on entry 1, so the comma copies "XYZ" from there, Down moves to F02.TXT and
  // the full stop pastes it.
  Type(",");
  Press({keys::kDown});
  Type(".");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(FindChild("F02.TXT", listing)->CommentText(), "XYZ");
}

TEST_F(CommentTest, APasteWithoutRoomLeavesTheEntryWithoutAComment) {
  scratchpad = "ABC";
  BrowserLevel level(*list, 1, 1);
  level.Select(1);
  HeapSetBudget(81);
  // Must be queued before the paste, which is called directly and waits at the notice.
  Keys().Add(keys::kEnter);  // for the notice
  CopyFromScratchpad(level);
  EXPECT_FALSE(entry(1)->HasComment());
  EXPECT_NE(TheScreen().DumpUtf8().find("TOO LITTLE MEMORY FOR THIS OPERATION"), std::string::npos);
}

TEST_F(CommentTest, EditGivesTheEntryACategory) {
  // The first Down selects F02.TXT; the second one moves within the choice that "e" opens, and
  // Enter takes GAMES.
  Press({keys::kDown});
  Type("e");
  Press({keys::kDown, keys::kEnter});
  RunUntilKeysEnd(ViewCatalog);
  // The name is stored padded with blanks to ten characters, so a comparison with plain "GAMES"
  // would fail.
  EXPECT_EQ(FindChild("F02.TXT", listing)->Category(), "GAMES     ");
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(ScreenText(68, 7, 10), "GAMES     ") << "the window shows it";
}

}  // namespace
