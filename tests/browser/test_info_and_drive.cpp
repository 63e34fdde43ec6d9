// The information window's texts and places for each kind of entry, and the drive prompt.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser/disk_path.h"
#include "browser/info_panel.h"
#include "browser/sort_keys.h"
#include "browser/target_drive.h"
#include "catalog/real_names.h"
#include "browser_screen_fixture.h"
#include "platform/run/settings.h"
#include "ui/ui_checks.h"

namespace {

// Packs a date and time the DOS way: the date in the high 16 bits, the time in the low 16, with
// the seconds left at zero. 7/4/1992 09:05 gives 12 * 512 + 7 * 32 + 4 = 0x18E4 and 9 * 2048 + 5 *
// 32 = 0x48A0, so 0x18E448A0. The year must not be before 1980.
constexpr int32_t Stamp(int year, int month, int day, int hour, int minute) {
  // The shift is done unsigned because a year from 2044 on sets the top bit, which a signed shift
  // could not hold.
  return static_cast<int32_t>(static_cast<uint32_t>((year - 1980) * 512 + month * 32 + day) << 16 |
                              static_cast<uint32_t>(hour * 2048 + minute * 32));
}

class InfoTest : public BrowserScreenTest {
 protected:
  // Puts the node alone in a list, opens the window and shows entry 1; list positions count from
  // 1.
  void Show(CatalogNode* node) {
    NodeList& list = ListOf({node});
    OpenInfoPanel();
    ShowEntryInfo(list, 1);
  }
};

TEST_F(InfoTest, TheFramesAndLabels) {
  OpenInfoPanel();
  EXPECT_TRUE(infoOpen);
  // CellChars is compared with raw code page 437 bytes, ScreenText with UTF-8, so the same kind of
  // frame is written \xB3-style in one and as a three-byte sequence in the other. The widths are
  // in cells: 3 + 14 + 1 = 18 here.
  EXPECT_EQ(CellChars(31, 3, 18), "\xD5\xCD[" + std::string(14, ' ') + "\xCD");
  EXPECT_EQ(CellChars(80, 3, 1), "\xB8");
  EXPECT_EQ(ScreenText(31, 4, 50), "\xE2\x94\x82 Path  :" + std::string(40, ' ') + "\xE2\x94\x82");
  EXPECT_EQ(ScreenText(33, 5, 7), "Volume:");
  EXPECT_EQ(ScreenText(58, 6, 9), "Disk #  :");
  EXPECT_EQ(ScreenText(58, 7, 9), "Category:");
  EXPECT_EQ(CellChars(31, 8, 50), "\xC0" + std::string(48, '\xC4') + "\xD9");
  EXPECT_EQ(CellChars(31, 10, 3), "\xC9\xCD\xCB");
  EXPECT_EQ(ScreenText(34, 10, 12), "  Comments  ");
  EXPECT_EQ(CellChars(76, 10, 5), "\xCB\xCD\xCD\xCD\xBB");
  EXPECT_EQ(CellChars(31, 11, 3), "\xBA\xB0\xBA");
  EXPECT_EQ(CellChars(76, 12, 5), "\xBA\xB0\xB0\xB0\xBA");
  EXPECT_EQ(CellChars(31, 13, 3), "\xC8\xCD\xCA");
  EXPECT_EQ(AttrPattern(31, 11, 50, {{WindowAttr(), 'w'}}), std::string(50, 'w'));
  CloseInfoPanel();
  EXPECT_FALSE(infoOpen);
  // Closing blanks columns 31 to 80 from row 3 to row 13, row 9 between the two boxes included.
  for (int row = 3; row <= 13; ++row) EXPECT_EQ(ScreenText(31, row, 50), std::string(50, ' ')) << row;
}

TEST_F(InfoTest, WhatEachKindOfEntryShows) {
  CatalogNode* work = Volume("WORK:", 42, "GAMES");
  work->bytes = 1234567;
  work->stamp = Stamp(1993, 12, 31, 23, 59);
  CatalogNode* docs = Listing(work, "WORK:\\DOCS");
  CatalogNode* file = Entry(docs, "README.TXT", 0x20, 431, Stamp(1992, 7, 4, 9, 5));
  CatalogNode* dir = Entry(docs, "OLD", 0x10, -1, Stamp(1992, 7, 4, 9, 5));
  // The volume's own name holds a path and two colons. The last colon ends the volume, so the
  // window must split this into C:\UTIL and \SUB.
  CatalogNode* tool = Entry(Listing(Volume("C:\\UTIL:", 3), "C:\\UTIL:\\SUB"), "X.COM", 0x21, 12);
  using Texts = std::vector<std::pair<int, std::string>>;  // column, text
  const struct {
    const char* what;
    CatalogNode* node;
    bool time;
    // Rows a case does not list are not checked. In a listed row the texts stand at screen
    // columns, and what lies between them must be blank, except in row 3.
    std::vector<std::pair<int, Texts>> rows;  // row, what it shows from column 33 on
  } cases[] = {
      {"a file", file, true,
       {{3, {{34, " README.TXT ]" + std::string(11, '\xCD')}}},
        {4, {{33, "Path  :"}, {41, "\\DOCS"}}},
        {5, {{33, "Volume:"}, {41, "WORK"}}},
        {6, {{33, "Date  : "}, {41, "7/4/1992 09:05"}, {58, "Disk #  :"}, {68, "42"}}},
        {7, {{33, "Size  : "}, {41, "     431"}, {58, "Category:"}, {68, "GAMES"}}}}},
      {"a file, time off", file, false, {{6, {{33, "Date  : "}, {41, "7/4/1992"}, {58, "Disk #  :"}, {68, "42"}}}}},
      {"a directory", dir, true,
       {{3, {{34, " OLD ]" + std::string(11, '\xCD')}}},
        {6, {{58, "Disk #  :"}, {68, "42"}}},
        {7, {{45, "<DIR>"}, {58, "Category:"}, {68, "GAMES"}}}}},
      {"a volume", work, true,
       {{4, {{33, "Path  :"}}},
        {5, {{33, "Volume:"}}},
        {6, {{33, "Updated: "}, {44, "12/31/1993"}, {58, "Disk #  :"}, {68, "42"}}},
        {7, {{33, "Free Space: "}, {46, " 1234567"}, {58, "Category:"}, {68, "GAMES"}}}}},
      {"a file of a path volume", tool, true,
       {{4, {{33, "Path  :"}, {41, "\\SUB"}}}, {5, {{33, "Volume:"}, {41, "C:\\UTIL"}}}}},
  };
  for (const auto& c : cases) {
    // A new screen for each case, so that a text left by the case before cannot pass for one drawn
    // now.
    TheScreen() = Screen();
    settings.showFileTime = c.time;
    Show(c.node);
    for (const auto& [row, texts] : c.rows) {
      std::string wanted = CellChars(33, row, 47);
      // Row 3 is part of the frame, so its expectation starts from what is on the screen and just
      // the given text is tested. The other rows start from 47 blanks, columns 33 to 79, so a
      // stray character there fails.
      if (row != 3) wanted = std::string(47, ' ');
      for (const auto& [col, text] : texts) wanted.replace(static_cast<size_t>(col - 33), text.size(), text);
      EXPECT_EQ(CellChars(33, row, 47), wanted) << c.what << ", row " << row;
    }
  }
}

TEST_F(InfoTest, FiguresWiderThanDosHadStayInTheirFields) {
  // Counts and byte figures no DOS disk had: each field is written over what a wider figure
  // left there before, and none runs over the next label.
  CatalogNode* volume = Volume("WORK:", 42, "GAMES");
  CatalogNode* file = Entry(Listing(volume, "WORK:"), "BIG.ISO", 0x20, 1);
  const struct {
    const char* what;
    // Called in the loop below, after the screen is reset. Several cases change the bytes of the
    // same node, so each sets its figure right before it is shown.
    std::function<void()> show;
    int col, row;
    std::string text;  // what the row shows from col on
  } cases[] = {
      {"a list of one after one of ten million entries",
       [&] {
         // The digits of a wider count are put there first; the browser's own count of 1 must
         // blank them.
         TheScreen().WriteString(1, 1, "     Entries: 10000000    ", ScreenAttr());
         NodeList& list = ListOf({file});
         RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
       },
       1, 1, "     Entries: 1" + std::string(20, ' ')},
      {"a free space of 999,999,999,999 bytes", [&] { volume->bytes = 999999999999.0; Show(volume); },
       33, 7, "Free Space:  999999999999Category: GAMES"},
      {"a free space of a terabyte", [&] { volume->bytes = 1e12; Show(volume); },
       33, 7, "Free Space:  976562500 KBCategory: GAMES"},
      {"a free space of 20 PiB", [&] { volume->bytes = 20.0 * 1024 * 1024 * 1024 * 1024 * 1024; Show(volume); },
       33, 7, "Free Space:  20971520 GB Category: GAMES"},
      {"a file of a petabyte", [&] { file->bytes = 1e15; Show(file); },
       33, 7, "Size  : 1000000000000000 Category: GAMES"},
      {"a file of 1e300 bytes (a hand-made catalogue)", [&] { file->bytes = 1e300; Show(file); },
       33, 7, "Size  : " + std::string(17, '*') + "Category: GAMES"},
  };
  for (const auto& c : cases) {
    TheScreen() = Screen();
    c.show();
    EXPECT_EQ(ScreenText(c.col, c.row, static_cast<int>(c.text.size())), c.text) << c.what;
  }
}

// The screen is not cleared between the two entries, so the second date has to wipe the first. The
// field is 17 columns: "7/4/1992 09:05" takes 14 and needs 3 blanks after it, "7/4/1992" takes 8
// and needs 9.
TEST_F(InfoTest, AShorterDateWipesTheLongerOneShownBefore) {
  CatalogNode* docs = Listing(Volume("WORK:"), "WORK:\\DOCS");
  CatalogNode* late = Entry(docs, "LATE.TXT", 0x20, 1, Stamp(1993, 12, 31, 23, 59));
  CatalogNode* early = Entry(docs, "EARLY.TXT", 0x20, 1, Stamp(1992, 7, 4, 9, 5));
  for (bool time : {true, false}) {
    settings.showFileTime = time;
    NodeList& list = ListOf({late, early});
    OpenInfoPanel();
    ShowEntryInfo(list, 1);
    ShowEntryInfo(list, 2);
    const std::string shown = time ? "7/4/1992 09:05" : "7/4/1992";
    EXPECT_EQ(ScreenText(41, 6, 17), shown + std::string(17 - shown.size(), ' ')) << "time " << time;
    EXPECT_EQ(ScreenText(58, 6, 9), "Disk #  :");
  }
}

TEST_F(InfoTest, CommentsFillTwoLinesOfFortyAndLongPathsAreCutOnlyOnScreen) {
  CatalogNode* work = Volume("WORK:");
  const std::string deep = "WORK:\\" + std::string(50, 'D') + "\\" + std::string(40, 'E');
  CatalogNode* entry = Entry(Listing(work, deep), "A.TXT");
  // 39 + 1 + 39 + 1 = 80 characters, with a capital at the end of each line of 40, so a line cut
  // one short or wrapped one late shows.
  const std::string comment = std::string(39, 'a') + "B" + std::string(39, 'c') + "D";
  entry->SetComment(comment);
  Show(entry);
  EXPECT_EQ(ScreenText(35, 11, 40), comment.substr(0, 40)) << "the 40th character shows";
  EXPECT_EQ(ScreenText(35, 12, 40), comment.substr(40, 40));
  // The path after the volume is 1 + 50 + 1 + 40 = 92 characters long; 37 of them show, and the
  // two columns before the frame stay blank.
  EXPECT_EQ(ScreenText(41, 4, 39), ("\\" + std::string(36, 'D')) + "  ");
  EXPECT_EQ(ListingPathOf(*entry), deep) << "the path itself stays whole";
  EXPECT_EQ(DiskFileName("A", *entry), "A:\\" + std::string(50, 'D') + "\\" + std::string(40, 'E') + "\\A.TXT");
}

TEST_F(InfoTest, ARealNameShowsOnTheRowUnderTheEntryPanelAndOnlyThere) {
  CatalogNode* docs = Listing(Volume("WORK:", 7), "WORK:\\DOCS");
  CatalogNode* named = Entry(docs, "R_493E~1.TXT", 0x20, 10);
  CatalogNode* plain = Entry(docs, "README.TXT", 0x20, 10);
  CatalogNode* twin = Entry(docs, "R_493E~2.TXT", 0x20, 10);  // the same entry, but without a real name
  real_names::Set(named, "r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt");
  NodeList& list = ListOf({named, plain, twin});
  // Whatever the row held before stands for the screen under the window.
  TheScreen().Fill(1, 9, 80, 9, 0xB1, 0x35);
  // The whole row is kept, not just the window's 50 columns, so a write left of the window is
  // noticed too.
  const std::vector<Cell> before = TheScreen().SaveRect(1, 9, 80, 9);
  const auto rowUnchanged = [&] { return TheScreen().SaveRect(1, 9, 80, 9) == before; };

  OpenInfoPanel();
  ShowEntryInfo(list, 2);
  EXPECT_TRUE(rowUnchanged()) << "an entry without a real name leaves the row alone";

  ShowEntryInfo(list, 1);
  // The two Japanese characters take two cells each: 10 for the label, 7 + 4 + 4 for the name and
  // 25 blanks make the 50.
  EXPECT_EQ(ScreenText(31, 9, 50), "  Name  : r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt" + std::string(25, ' '));
  EXPECT_EQ(AttrPattern(31, 9, 50, {{WindowAttr(), 'w'}}), std::string(50, 'w'));
  EXPECT_EQ(CellChars(30, 9, 1), "\xB1") << "the row left of the window stays";
  std::vector<std::string> namedRows;
  // The window's rows without row 9, the one that is meant to differ.
  for (int row : {3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) namedRows.push_back(ScreenText(31, row, 50));

  ShowEntryInfo(list, 2);
  EXPECT_TRUE(rowUnchanged()) << "the row comes back as it was";
  ShowEntryInfo(list, 3);
  std::vector<std::string> twinRows;
  for (int row : {3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) twinRows.push_back(ScreenText(31, row, 50));
  namedRows[0].replace(namedRows[0].find("R_493E~1"), 8, "R_493E~2");  // row 3 holds the 8.3 name
  EXPECT_EQ(namedRows, twinRows) << "the rest of the window shows the same with a real name";

  // Drawn over while the real name showed (the window closed, or anything else): the row is
  // left as it is then, never put back to what it was before.
  for (bool close : {true, false}) {
    ShowEntryInfo(list, 1);
    if (close) CloseInfoPanel();
    else TheScreen().Fill(31, 9, 80, 9, '*', 0x07);
    // Taken after the row was blanked or filled, so the test expects that later content to
    // survive, not the pattern saved at the start.
    const std::vector<Cell> drawn = TheScreen().SaveRect(1, 9, 80, 9);
    OpenInfoPanel();
    ShowEntryInfo(list, 2);
    EXPECT_TRUE(TheScreen().SaveRect(1, 9, 80, 9) == drawn) << "closed " << close;
  }

  // A removed entry is "»DELETED«" and nothing else.
  ShowEntryInfo(list, 2);
  const std::vector<Cell> unnamed = TheScreen().SaveRect(1, 9, 80, 9);
  // The real name set above is still there; the deleted name alone must keep it off the row.
  named->name.Set(kDeletedName);
  ShowEntryInfo(list, 1);
  EXPECT_TRUE(TheScreen().SaveRect(1, 9, 80, 9) == unnamed);
}

TEST_F(InfoTest, ALongRealNameIsCutWithTheMarkAtTheWindowsEdge) {
  CatalogNode* entry = Entry(Listing(Volume("WORK:"), "WORK:"), "AR2B8C~1.TEX", 0x20, 1);
  real_names::Set(entry, "org/apache/commons/lang3/builder/ToStringBuilder.class");
  Show(entry);
  // Of the 54 characters 38 show, then the mark in column 79; column 80 stays blank.
  EXPECT_EQ(ScreenText(41, 9, 40), "org/apache/commons/lang3/builder/ToStr\xC2\xBB ");
}

// The drive letter takes the place of the volume's name. A volume that is itself a path keeps its
// directories and loses its closing colon: C:\UTIL:\SUB on A is A:\UTIL\SUB. An archive's listing
// is treated like a directory.
TEST(DiskPath, TheFileAnEntryNamesInADrive) {
  const struct {
    const char* listing;
    const char* drive;
    const char* file;
  } cases[] = {
      {"WORK:\\DOCS", "B", "B:\\DOCS\\README.TXT"},
      {"WORK:", "A", "A:\\README.TXT"},
      {"C:\\UTIL:\\SUB", "A", "A:\\UTIL\\SUB\\README.TXT"},
      {"WORK:\\DOCS\\PACK.ZIP", "A", "A:\\DOCS\\PACK.ZIP\\README.TXT"},
  };
  FreshPlatform();
  NewCatalog();
  for (const auto& c : cases) {
    CatalogNode* listing = AllocateNode();
    listing->SetListingPath(c.listing);
    CatalogNode* entry = AllocateNode();
    entry->name.Set("README.TXT");
    // The path is built from the parent's listing path, so this one link is enough and the nodes
    // need no place in the catalogue.
    entry->parent = listing;
    EXPECT_EQ(DiskFileName(c.drive, *entry), c.file) << c.listing;
    ReleaseNode(entry);
    ReleaseNode(listing);
  }
  // The position counts from 0 and is that of the last colon, not the one after the drive letter.
  EXPECT_EQ(VolumeColonOf("C:\\UTIL:\\SUB"), 7u);
  EXPECT_EQ(VolumeColonOf("WORK:\\DOCS"), 4u);
}

// Up goes to the next letter and Down to the one before, round the ends: Z to A and A to Z.
TEST_F(InfoTest, TheDrivePromptStepsRoundAndTakesATypedLetter) {
  const struct {
    std::string start;
    std::vector<KeyWord> keys;  // before the closing key
    KeyWord close;
    std::string letter;
  } cases[] = {
      {"Z", {keys::kUp}, keys::kEnter, "A"},
      {"A", {keys::kDown}, keys::kEnter, "Z"},
      {"C", {LetterKey('d')}, keys::kEnter, "D"},
      {"C", {LetterKey('D'), keys::kUp}, keys::kEnter, "D"},  // the arrows go on from C
      {"B", {keys::kUp}, keys::kEsc, "C"},                    // kept after Esc too
      {"", {keys::kUp}, keys::kEnter, "B"},                   // no letter: from A
  };
  for (const auto& c : cases) {
    currentDrive = c.start;
    // The keys are queued before the call, the closing one last, because the prompt reads them
    // while it runs.
    for (KeyWord key : c.keys) Keys().Add(key);
    Keys().Add(c.close);
    // The prompt returns the key that closed it, which is how a caller tells Enter from Esc; the
    // letter is stored in both places either way.
    EXPECT_EQ(TargetDrivePrompt(kKillDrivePrompt), c.close) << c.start;
    EXPECT_EQ(settings.targetDrive, c.letter) << c.start;
    EXPECT_EQ(currentDrive, c.letter) << c.start;
    EXPECT_EQ(ScreenText(3, 20, 26), "DEFAULT Target Drive is " + c.letter + ":") << c.start;
    EXPECT_EQ(ScreenAttr(3, 20), ScreenAttr());
  }
  Keys().Add(keys::kEnter);
  TargetDrivePrompt(kToolDrivePrompt);
  EXPECT_EQ(ScreenText(3, 20, 24), "Default TARGET drive is ");
  EXPECT_EQ(ScreenText(3, 22, 6), "Accept");
}

}  // namespace
