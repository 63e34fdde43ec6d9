// The browser's levels under scripted keys: the box and its paging, the moves over removed
// entries, nested levels and the way back, the seventh level, the information window's
// switch, and the lists that cannot be shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "browser/browser_commands.h"
#include "browser/browser_level.h"
#include "browser/list_builders.h"
#include "browser_screen_fixture.h"
#include "catalog/masks.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/failure_boxes.h"
#include "ui/screen_helpers.h"
#include "ui/ui_checks.h"

namespace {

// Drives the browser's levels with scripted keys and reads the result off the screen. Tests of
// whole screens run ViewCatalog until the script is empty, which ends the run by an exception with
// the screen left as it was; tests of single moves build a BrowserLevel themselves, feed it one
// key through TakeLevelKey and paint with ShowSelection. The catalogue, its settings and the key
// script are shared state, so the keys must be queued before the screen runs, and tests with
// several cases rebuild the catalogue between them.
class LevelTest : public BrowserScreenTest {
 protected:
  // The view list of the whole catalogue, freed at the end of the test.
  NodeList& ViewList() {
    NodeList& list = lists_.emplace_back();
    EXPECT_TRUE(BuildAllListed(CountAllListed(), list));
    return list;
  }
  void TearDown() override {
    for (NodeList& list : lists_) list.Free();
    BrowserScreenTest::TearDown();
  }
  // Positions count from 1, as in NodeList, so 0 is free to mean that the name is not listed.
  static int64_t IndexOf(const NodeList& list, const std::string& name) {
    for (uint32_t i = 1; i <= list.count; ++i)
      if (list[i]->Name() == name) return i;
    return 0;
  }
  // A deque because ViewList hands out references to its elements: adding another list at the end
  // leaves those valid, which a vector would not.
  std::deque<NodeList> lists_;
};

TEST_F(LevelTest, TheFirstLevelShowsTheCountTheBoxTheFirstPageAndTheTitleLine) {
  Files(30);
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 30    ");
  EXPECT_EQ(ScreenText(56, 2, 13), "Memory Free: ");
  // CellChars compares the raw code page 437 bytes of the box, while ScreenText gives UTF-8, as
  // the arrows in the menu line below show.
  EXPECT_EQ(CellChars(1, 2, 23), "\xD5" + std::string(21, '\xCD') + "\xB8");
  for (int row = 3; row <= 14; ++row) {
    EXPECT_EQ(CellChars(1, row, 1), "\xB3") << row;
    EXPECT_EQ(CellChars(22, row, 2), " \xB3") << row;
  }
  EXPECT_EQ(CellChars(1, 15, 23), "\xC0" + std::string(21, '\xC4') + "\xD9");
  EXPECT_EQ(ScreenText(2, 3, 20), "    1. F01.TXT      ");
  EXPECT_EQ(ScreenText(2, 14, 20), "   12. F12.TXT      ");
  // The bar covers the 20 cells of the entry text, columns 2 to 21; the border, the blank in
  // column 22 and the right border keep the window colour.
  EXPECT_EQ(AttrPattern(1, 3, 23, {{WindowAttr(), 'w'}, {SelectAttr(), 's'}}), "w" + std::string(20, 's') + "ww");
  EXPECT_EQ(AttrPattern(1, 4, 23, {{WindowAttr(), 'w'}, {SelectAttr(), 's'}}), std::string(23, 'w'));
  EXPECT_EQ(ScreenText(1, 20, 80), std::string(68, ' ') + "Command Menu");
  EXPECT_EQ(ScreenAttr(69, 20), ScreenAttr());
  EXPECT_EQ(ScreenText(2, 22, 13), " pg\xE2\x86\x91  \xE2\x86\x91  Dir ");
}

TEST_F(LevelTest, MovesSkipRemovedEntriesAndPageByTwelve) {
  // Pages are fixed blocks of twelve, so the first row shown is (position - 1) / 12 * 12 + 1. Page
  // moves add or take 12 and are held within the list: from 25, PgDn would reach 37 and stops at
  // 30. A removed target is passed over in the direction of the move: from 17, PgUp aims at 5,
  // finds 5 to 7 removed and lands on 4. With no entry left that way the bar stays, or for Home
  // and End settles on the nearest one inside.
  const struct {
    std::vector<int> removed;
    int64_t from;
    KeyWord key;
    int64_t to;
    std::string firstRow;  // of the page shown afterwards
  } cases[] = {
      {{}, 1, keys::kPgDn, 13, "13. F13.TXT"},
      {{}, 12, keys::kDown, 13, "13. F13.TXT"},
      {{}, 13, keys::kUp, 12, "1. F01.TXT"},
      {{}, 13, keys::kPgUp, 1, "1. F01.TXT"},
      {{}, 1, keys::kEnd, 30, "25. F25.TXT"},
      {{}, 30, keys::kDown, 30, "25. F25.TXT"},
      {{}, 25, keys::kPgDn, 30, "25. F25.TXT"},
      {{}, 1, keys::kUp, 1, "1. F01.TXT"},
      {{}, 5, keys::kPgUp, 1, "1. F01.TXT"},
      {{}, 20, keys::kHome, 1, "1. F01.TXT"},
      {{}, 7, LetterKey('Z'), 7, "1. F01.TXT"},  // no command, no move
      {{5, 6, 7}, 4, keys::kDown, 8, "1. F01.TXT"},
      {{5, 6, 7}, 8, keys::kUp, 4, "1. F01.TXT"},
      {{5, 6, 7}, 17, keys::kPgUp, 4, "1. F01.TXT"},
      {{13}, 12, keys::kDown, 14, "13. \xC2\xBB" "DELETED\xC2\xAB"},  // drawn, never highlighted
      {{28, 29, 30}, 1, keys::kEnd, 27, "25. F25.TXT"},
      {{28, 29, 30}, 27, keys::kDown, 27, "25. F25.TXT"},
      {{1, 2}, 10, keys::kHome, 3, "1. \xC2\xBB" "DELETED\xC2\xAB"},
      {{1, 2}, 3, keys::kUp, 3, "1. \xC2\xBB" "DELETED\xC2\xAB"},
  };
  for (const auto& c : cases) {
    NewCatalog();
    Files(30);
    // The list is built before the entries are marked, so removed ones keep their positions and
    // their rows, and list[i] is still entry i.
    NodeList& list = ViewList();
    for (int i : c.removed) MarkRemoved(list[i]);
    BrowserLevel level(list, 1, 1);
    level.Select(c.from);
    Keys().Add(c.key);
    TakeLevelKey(level, BrowserCommandMenu());
    ShowSelection(level);
    std::string first = BoxRows().front();
    first.erase(0, first.find_first_not_of(' '));
    EXPECT_EQ(level.Position(), c.to) << c.from << " key " << std::hex << c.key;
    EXPECT_EQ(first, c.firstRow) << c.from << " key " << std::hex << c.key;
    // The bar's row follows from the position alone: 14 gives row 2, 30 gives row 6.
    EXPECT_EQ(BarRow(), (c.to - 1) % 12 + 1) << c.from;
  }
}

TEST_F(LevelTest, TheLastPageShowsItsEntriesAndBlankRows) {
  Files(30);
  NodeList& list = ViewList();
  BrowserLevel level(list, 1, 1);
  Press({keys::kEnd});
  TakeLevelKey(level, BrowserCommandMenu());
  ShowSelection(level);
  const std::vector<std::string> rows = BoxRows();
  // Two full pages take 24 of the 30 entries, so the last page holds six; the other six rows must
  // be cleared of the page before.
  EXPECT_EQ(rows[5], "   30. F30.TXT");
  for (int i = 6; i < 12; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)], "") << i;
  EXPECT_EQ(BarRow(), 6);
}

TEST_F(LevelTest, AMoveWithinAPageRepaintsTwoRowsAndAnotherPageRepaintsTheBox) {
  Files(30);
  NodeList& list = ViewList();
  BrowserLevel level(list, 1, 1);
  level.Select(3);
  ShowSelection(level);
  // Entry n of the first page is on screen row n + 2. The planted X lies on a row that the move
  // from 3 to 4 has no need to touch, so it survives unless the whole page is drawn.
  TheScreen().Put(10, 12, 'X', 7);  // on entry 10's row: only a page repaint takes it away
  Press({keys::kDown});
  TakeLevelKey(level, BrowserCommandMenu());
  ShowSelection(level);
  EXPECT_EQ(CellChars(10, 12, 1), "X");
  EXPECT_EQ(BarRow(), 4);
  EXPECT_EQ(ScreenAttr(2, 5), WindowAttr()) << "the bar left entry 3";
  Press({keys::kPgDn});
  TakeLevelKey(level, BrowserCommandMenu());
  ShowSelection(level);
  EXPECT_NE(CellChars(10, 12, 1), "X");
  // The position was 4 after Down, and PgDn adds 12.
  EXPECT_EQ(level.Position(), 16);
}

TEST_F(LevelTest, PaintingAPageStopsWhenAKeyIsWaiting) {
  Files(30);
  NodeList& list = ViewList();
  BrowserLevel level(list, 1, 1);
  level.Select(1);
  ShowSelection(level);
  // The key is queued as already waiting, which is what the painting looks for; a key added
  // without this flag serves only to be read later.
  Keys().Add(keys::kDown, /*ahead=*/true);
  level.Select(13);
  ShowSelection(level);
  const std::vector<std::string> rows = BoxRows();
  EXPECT_EQ(rows[0], "   13. F13.TXT") << "one row, then the waiting key stopped the page";
  EXPECT_EQ(rows[1], "    2. F02.TXT") << "the rows not painted keep the old page";
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 30    ");
  // Painting only notices the key and must leave it to be read, or the user's move would be lost.
  EXPECT_EQ(TheKeyboard().ReadKey(), keys::kDown);
}

// A volume WORK: whose root listing holds A.TXT, DOCS (catalogued), PACK.ZIP (members
// catalogued), OLD.ZIP (no listing) and twelve more files, so DOCS is on the second page.
class NestedTest : public LevelTest {
 protected:
  // The root listing gets 16 entries, DOCS two and PACK.ZIP one: the 19 that the first level shows
  // in the tests below. Only DOCS and PACK.ZIP have listings of their own for Dir to open.
  void SetUp() override {
    LevelTest::SetUp();
    work = Volume("WORK:", 1);
    CatalogNode* root = Listing(work, "WORK:");
    for (int i = 1; i <= 12; ++i) Entry(root, "B" + std::to_string(100 + i) + ".TXT");
    Entry(root, "DOCS", 0x10, -1);
    Entry(root, "PACK.ZIP", 0x20, 900);
    Entry(root, "OLD.ZIP", 0x20, 800);
    Entry(root, "A.TXT");
    CatalogNode* docs = Listing(work, "WORK:\\DOCS");
    Entry(docs, "GUIDE.DOC");
    Entry(docs, "NOTES.TXT");
    CatalogNode* pack = Listing(work, "WORK:\\PACK.ZIP");
    Entry(pack, "READ.ME");
    Volume("OTHER:", 2);
  }
  // The keys that take the first level's bar to the entry of that name.
  void Highlight(const std::string& name) {
    // The list built here must have the order the View will use, so settings that sort or hide
    // entries have to be set before the call. One Down is queued for each entry above the target,
    // which holds only while none is removed, since Down skips those. An unknown name queues
    // nothing and leaves the bar on the first entry.
    NodeList& list = ViewList();
    for (int64_t i = 1; i < IndexOf(list, name); ++i) Press({keys::kDown});
  }
  CatalogNode* work = nullptr;
};

TEST_F(NestedTest, DirOpensTheListingOneColumnRightAndOneRowLowerAndEscComesBack) {
  Highlight("DOCS");
  Type("d");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(CellChars(2, 3, 1), "\xD5") << "the nested box's top";
  EXPECT_EQ(ScreenText(3, 4, 20), "    1. GUIDE.DOC    ");
  EXPECT_EQ(ScreenText(3, 5, 20), "    2. NOTES.TXT    ");
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 2     ");

  // The second half needs the first level again with a full catalogue, so the fixture is set up
  // once more by hand; work then points to the new volume.
  NewCatalog();
  SetUp();
  Highlight("DOCS");
  Type("d");
  Press({keys::kDown, keys::kEsc});
  RunUntilKeysEnd(ViewCatalog);
  NodeList& list = ViewList();
  const int64_t docs = IndexOf(list, "DOCS");
  EXPECT_EQ(BarRow(), (docs - 1) % 12 + 1) << "the same entry highlighted";
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: " + std::to_string(list.count) + "    ");
  EXPECT_EQ(CellChars(23, 3, 1), "\xB3") << "the page and its box repainted";
  // The information window has to follow the bar back to DOCS too, not just the box on the left.
  EXPECT_EQ(ScreenText(35, 3, 4), "DOCS");
}

TEST_F(NestedTest, DirOnArchivesVolumesAndFiles) {
  // The volume case goes two levels deep: V lists OTHER: and WORK:, Down moves to WORK:, and D
  // opens it in the third box, whose first entry is at column 4, row 5. On a plain file D opens
  // nothing, so the count of the first level still stands.
  const struct {
    const char* what;
    std::vector<KeyWord> keys;  // after the bar reached the entry
    std::string entry;
    int col, row;               // a cell to look at
    std::string shows;
  } cases[] = {
      {"an archive whose members were catalogued", {LetterKey('D')}, "PACK.ZIP", 3, 4, "    1. READ.ME      "},
      {"an archive read without its members", {LetterKey('D')}, "OLD.ZIP", 1, 22, ""},
      {"a file", {LetterKey('D')}, "A.TXT", 1, 1, "     Entries: 19    "},
      {"a volume from the volume list", {LetterKey('V'), keys::kDown, LetterKey('D')}, "B101.TXT", 4, 5,
       "    1. A.TXT        "},
  };
  for (const auto& c : cases) {
    NewCatalog();
    SetUp();
    Highlight(c.entry);
    for (KeyWord key : c.keys) Press({key});
    RunUntilKeysEnd(ViewCatalog);
    // The word "without" in a case's label selects this check, and the cell and text of that case
    // go unused; rewording a label can change what is tested.
    if (std::string(c.what).find("without") != std::string::npos) {
      EXPECT_NE(TheScreen().DumpUtf8().find("NO FILES CATALOGED HERE"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(ScreenText(c.col, c.row, 20), c.shows) << c.what;
    }
  }
}

TEST_F(NestedTest, NoLevelOpensFromTheSeventh) {
  // The first level is already open, so six of the seven keys open levels and the last must be
  // ignored.
  for (int i = 0; i < 7; ++i) Type("v");
  RunUntilKeysEnd(ViewCatalog);
  // Level n has its top left corner at column n, row n + 1, so the seventh is at 7, 8 and an
  // eighth would put its corner at 8, 9.
  EXPECT_EQ(CellChars(7, 8, 1), "\xD5") << "the seventh level's box";
  EXPECT_EQ(ScreenText(8, 9, 20), "    1. OTHER:       ") << "its first row";
  EXPECT_NE(CellChars(8, 9, 1), "\xD5") << "no eighth level";

  NewCatalog();
  SetUp();
  for (int i = 0; i < 6; ++i) Type("v");
  Type("dl");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(8, 9, 20), "    1. OTHER:       ") << "Dir and Limit do nothing there either";
}

TEST_F(NestedTest, VolumesAndLimitListWhatTheirLevelsShow) {
  // By name OTHER: would come before WORK:; the disk numbers 0, 1 and 2 give the order expected
  // here.
  settings.autoSort = true;
  Volume("FIRST:", 0);
  Type("v");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(BoxRows(2, 2)[0], "    1. FIRST:") << "volumes by disk number";
  EXPECT_EQ(BoxRows(2, 2)[1], "    2. WORK:");
  EXPECT_EQ(BoxRows(2, 2)[2], "    3. OTHER:");

  NewCatalog();
  SetUp();
  settings.includeOn = true;  // Limit ignores the masks
  CatalogNode* games = Listing(Volume("GAMES:", 3, "GAMES"), "GAMES:");
  Entry(games, "TETRIS.BIN");
  Entry(games, "DOOM.WAD");
  NodeList& list = ViewList();
  ASSERT_EQ(IndexOf(list, "TETRIS.BIN"), 0) << "hidden by the masks";
  Highlight("PACK.ZIP");  // of the category NONE, as every entry of WORK:
  Type("l");
  RunUntilKeysEnd(ViewCatalog);
  // These are the 19 entries of WORK:, all of category NONE; the two in GAMES: are left out by
  // their category.
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 19    ");
}

TEST_F(NestedTest, InfoClosesAndOpensTheWindowAndTTogglesTheTime) {
  Type("i");
  RunUntilKeysEnd(ViewCatalog);
  for (int row = 3; row <= 13; ++row) EXPECT_EQ(ScreenText(31, row, 50), std::string(50, ' ')) << row;
  EXPECT_FALSE(infoOpen);

  // This View starts with the window closed by the run before, so the same key now opens it.
  Type("i");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_TRUE(infoOpen) << "the window's state outlives the View";
  EXPECT_EQ(CellChars(31, 3, 3), "\xD5\xCD[");
  EXPECT_EQ(ScreenText(33, 4, 7), "Path  :");

  const bool before = settings.showFileTime;
  Type("t");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(settings.showFileTime, !before);
}

TEST_F(LevelTest, ListsWithNothingToHighlight) {
  // Three volumes without entries, then one whose entries are all removed.
  for (const char* name : {"A:", "B:", "C:"}) Volume(name);
  Type("dc<>e");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 0     ");
  EXPECT_EQ(BoxRows(), std::vector<std::string>(12, ""));
  EXPECT_EQ(BarRow(), 0);
  EXPECT_FALSE(catalog.changed) << "the entry commands did nothing";

  NewCatalog();
  CatalogNode* listing = Files(3);
  for (CatalogNode* p = listing->child; p; p = p->next) MarkRemoved(p);
  // With text in the scratchpad, a paste that wrongly acted would leave a comment on an entry,
  // which the loop at the end would find.
  scratchpad = "ABC";
  Type("dc>e");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 3     ");
  EXPECT_EQ(BarRow(), 0);
  EXPECT_FALSE(catalog.changed);
  for (CatalogNode* p = listing->child; p; p = p->next) EXPECT_FALSE(p->HasComment());
}

// The volume list opened over the first level and left again: the first level is repainted,
// whatever it highlights (its first entry, or nothing at all).
TEST_F(LevelTest, TheWayBackFromANestedLevelRepaintsTheLevelWhateverItHighlights) {
  const struct {
    const char* what;
    int files;
    bool removed;
  } cases[] = {
      {"the first entry highlighted", 3, false},
      {"every entry removed, none highlighted", 3, true},
      {"no entries", 0, false},
  };
  // The first level's rows 1 to 15 as far as the nested box reaches (column 24), and its bar.
  auto levelArea = [] {
    // The nested box starts one column further right and is 23 wide, so it ends in column 24, one
    // past the first level's own border.
    std::vector<std::string> rows;
    for (int row = 1; row <= 15; ++row) rows.push_back(ScreenText(1, row, 24));
    rows.push_back("bar on row " + std::to_string(BarRow()));
    return rows;
  };
  for (const auto& c : cases) {
    NewCatalog();
    CatalogNode* listing = Files(c.files);
    if (c.removed)
      for (CatalogNode* p = listing->child; p; p = p->next) MarkRemoved(p);
    // This run gives the picture to compare with; the next one starts a new View on the same
    // catalogue and must end with the same cells after the detour.
    RunUntilKeysEnd(ViewCatalog);
    const std::vector<std::string> before = levelArea();
    Type("v");
    Press({keys::kEsc});
    RunUntilKeysEnd(ViewCatalog);
    EXPECT_EQ(levelArea(), before) << c.what;
  }
}

TEST_F(LevelTest, AHeapTooSmallForTheList) {
  Files(30);
  // The view list of 30 entries needs 4 * 30 + 3 bytes free: with 123 View shows nothing and
  // reads no key.
  HeapSetBudget(123);
  // Called directly, since here the View has to return by itself; with no keys in the script, an
  // attempt to read one would throw and fail the test.
  ViewCatalog();
  EXPECT_EQ(ScreenText(1, 1, 20), std::string(20, ' '));
  // The budget has to be above 4 * 30 + 3, not equal to it, so this one byte more is enough.
  HeapSetBudget(124);
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 30    ");

}

// A command of the test's own, hooked in as the shell hooks in the commands of other layers.
constexpr KeyWord testKey = LetterKey('Q');
constexpr KeyWord markKey = testKey + 1;
// A command's handler is passed just the level and the key, so the test leaves the budget for it
// here.
int64_t heapForTest = 0;
// Run as a command, this lowers the budget after the View has built its own list; set earlier, it
// could keep the View from opening at all.
void SetHeapForTest(BrowserLevel&, KeyWord&) { HeapSetBudget(heapForTest); }
// Does what a removal leaves behind while the View is open: the node stays in the tree under the
// removed name, and the pending flag asks for it to be freed on leaving. The highlighted entry is
// used unchecked, so the key may be sent only when the bar is on one.
void MarkForTest(BrowserLevel& level, KeyWord&) {
  CatalogNode* entry = HighlightedEntry(level);
  entry->name.Set(kDeletedName);
  removedPending = true;
  RedrawHighlightedRow(level);
}

TEST_F(NestedTest, DirAndVolumesSayWhenTheHeapIsShortAndTheLevelGoesOn) {
  AddBrowserCommand({testKey, false, SetHeapForTest});
  // Both lists asked for have two items, the entries of DOCS and the two volumes, so both Dir and
  // Volumes must be refused at 11 bytes.
  heapForTest = 4 * 2 + 3;  // a list of two does not fit, one of one would
  Highlight("DOCS");
  Type("q");
  Type("d");
  // Answers the box that Dir put up, so that the V after it reaches the level. The box from
  // Volumes is still open when the keys run out.
  Press({keys::kEnter});
  Type("v");
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_NE(TheScreen().DumpUtf8().find("TOO LITTLE MEMORY FOR THIS OPERATION"), std::string::npos);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 19    ") << "still the first level";
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST_F(LevelTest, LeavingTheViewFreesTheEntriesRemovedInItsList) {
  CatalogNode* listing = Files(3);
  CatalogNode* hidden = Entry(listing, "HIDDEN.BIN");
  settings.includeOn = true;
  settings.includeMasks = {"*.TXT"};
  MarkRemoved(hidden);  // not in the view list: stays, under its removed name
  AddBrowserCommand({markKey, true, MarkForTest});
  // Down puts the bar on F02.TXT, the test's key marks it removed and Esc leaves the View, which
  // is when it is freed; the View returns normally, so it is called without RunUntilKeysEnd.
  Press({keys::kDown, markKey, keys::kEsc});
  ViewCatalog();
  std::vector<std::string> names;
  for (CatalogNode* p = listing->child; p; p = p->next) names.push_back(p->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"F01.TXT", "F03.TXT", kDeletedName}));
  EXPECT_TRUE(catalog.changed);
  EXPECT_FALSE(removedPending);
  EXPECT_NE(ScreenText(1, 22, 60).find("...Deleting Files..."), std::string::npos);
}

TEST_F(LevelTest, AutoSortShowsTheViewByName) {
  CatalogNode* b = Listing(Volume("B:", 2), "B:");
  CatalogNode* a = Listing(Volume("A:", 1), "A:");
  Entry(b, "ALPHA");
  Entry(a, "ZULU");
  Entry(a, "MIKE");
  RunUntilKeysEnd(ViewCatalog);
  // Tree order goes volume by volume, so both entries of A: come before ALPHA in B:; sorting by
  // name then ignores the volumes.
  EXPECT_EQ(BoxRows()[0], "    1. MIKE") << "tree order";
  settings.autoSort = true;
  RunUntilKeysEnd(ViewCatalog);
  EXPECT_EQ(BoxRows()[0], "    1. ALPHA");
  EXPECT_EQ(BoxRows()[2], "    3. ZULU");
}

}  // namespace

namespace {

TEST(EntryRow, TwentyCellsWhateverTheNumber) {
  FreshPlatform();
  CatalogNode node;
  node.name.Set("ABCDEFGH.TXT");
  // The number is set to the right in five cells, followed by a point and a blank, then the
  // 12-character name and padding up to 20. Longer numbers push the name right, and what passes
  // cell 20 is dropped.
  const struct {
    int64_t index;
    std::string text;
  } cases[] = {
      {1, "    1. ABCDEFGH.TXT "},
      {99999, "99999. ABCDEFGH.TXT "},
      {123456, "123456.ABCDEFGH.TXT "},  // a longer number takes the blank after ". "
      {1234567, "1234567.ABCDEFGH.TXT"},
      {12345678, "12345678.ABCDEFGH.TX"},  // and then the end of the name
  };
  for (const auto& c : cases) EXPECT_EQ(EntryRowText(c.index, node), c.text) << c.index;
}

TEST(CommandTable, EveryBuiltCommandOnceAndPrintLeftToTheShell) {
  using namespace browser_keys;
  std::vector<KeyWord> keys;
  for (const BrowserCommand& command : BrowserCommands()) {
    // Counted before the key is added, so a hit means that an earlier command already has this
    // key.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), command.key), 0) << std::hex << command.key;
    keys.push_back(command.key);
  }
  for (KeyWord key : {kDir, kVolumes, kLimit, kComments, kFind, kNext, kSort, kEdit, kToScratchpad,
                      kToScratchpadComma, kFromScratchpad, kFromScratchpadPeriod, kInfo, kFileTime, kView,
                      kOsShell, kKill, kRemove, kListArchive})
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << std::hex << key;
  // Print is the report's, a layer the browser does not see: the shell hooks it in.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), kPrint), 0);
}

}  // namespace
