// Labels, disk numbers, conflicts, updating and renumbering volumes.
#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/run/settings.h"
#include "scan/volume_identity.h"
#include "scan_support.h"
#include "support/harness.h"

namespace {

// Checks how volumes get their labels and disk numbers, how a new volume is matched against the
// catalogued ones, and how an update or a renumbering spreads through the node tree. The tests
// work on shared global state: the settings, the catalogue root, the key queue and the screen, set
// up afresh before each test. Keys are queued before the call that reads them. Volumes made with a
// final true are in the catalogue; those made with false stay outside it.
class IdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    NewCatalog();
  }
};

TEST_F(IdentityTest, GeneratedLabelsTakeTheFirstFreeNumber) {
  // Three digits are a minimum width, not a limit: 9 taken gives DISK010:, and 999 taken grows to
  // DISK1000: instead of wrapping round.
  const struct {
    int taken;  // DISK001 .. DISK<taken> catalogued
    const char* expected;
  } cases[] = {{0, "DISK001:"}, {2, "DISK003:"}, {9, "DISK010:"}, {99, "DISK100:"}, {999, "DISK1000:"}};
  for (const auto& c : cases) {
    // Each row needs an empty catalogue, or the volumes of the row before would still count as
    // taken.
    NewCatalog();
    for (int i = 1; i <= c.taken; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "DISK%03d:", i);
      MakeVolume(name, 0, {}, true);
    }
    EXPECT_EQ(GenerateLabel(), c.expected) << c.taken << " taken";
  }
  // Only number 2 is in use, so the search has to start at 1; counting on from the highest number
  // would give DISK003:.
  NewCatalog();
  MakeVolume("DISK002:", 0, {}, true);
  EXPECT_EQ(GenerateLabel(), "DISK001:") << "a gap is filled";
  // DISK002: is still catalogued but has another stem, so the numbers for ab start at 001.
  settings.autoDiskName = "ab";
  EXPECT_EQ(GenerateLabel(), "ab001:") << "the stem is used as stored";
}

TEST_F(IdentityTest, RefusedLabelCharacters) {
  for (char c : std::string(".\\?*/+[];:'\"<>|=")) {
    EXPECT_TRUE(LabelRefused(std::string("AB") + c)) << c;
  }
  // Inner blanks and labels made of digits alone are accepted.
  for (const char* ok : {"~!%^&(){}", "MY DISK", "1994", "-_#@$"}) EXPECT_FALSE(LabelRefused(ok)) << ok;
}

TEST_F(IdentityTest, LabelDialogRenamesAndWritesOnlyOnYes) {
  TempDir disk;
  MapDrive('A', disk.Path().string());
  ChangeDirectory("A:\\");
  // A lone colon is the name of a volume without a label. The dialogs below all run on this node,
  // so each one starts from the name the one before it left.
  CatalogNode* v = MakeVolume(":", 0, {}, false);

  // The typed text comes back in upper case with the colon added: work becomes WORK:.
  Keys().AddText("work");
  Keys().Add(keys::kEnter);
  Keys().AddText("N");
  // Answering No still counts as success: the node is renamed and only the write to the disk is
  // left out.
  EXPECT_TRUE(LabelDialog(v));
  EXPECT_EQ(v->Name(), "WORK:");
  EXPECT_EQ(ScreenText(13, 12, 24), "This volume has no label");
  std::string label;
  EXPECT_FALSE(ReadDriveLabel('A', label)) << "No leaves the disk alone";

  Keys().Add(keys::kEnter);  // an empty field: a generated label
  Keys().AddText("Y");
  EXPECT_TRUE(LabelDialog(v));
  EXPECT_EQ(v->Name(), "DISK001:");
  EXPECT_EQ(ScreenText(13, 12, 29), "Current volume label is WORK:");
  ASSERT_TRUE(ReadDriveLabel('A', label));
  // Only the seven characters of the label itself are compared, so anything the reader returns
  // after them does not matter.
  EXPECT_EQ(label.substr(0, 7), "DISK001");

  Keys().AddText("new");
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(LabelDialog(v)) << "Esc in the field";
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(LabelDialog(v)) << "Esc in the Yes/No menu";
  // The quote is one of the refused label characters, so Enter leads to the abort box and not to
  // the Yes/No menu.
  Keys().AddText("it's");
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEsc);  // the abort box waits for this key and leaves it
  EXPECT_FALSE(LabelDialog(v));
  // The unread Esc may still be in the queue or already be waiting at the keyboard, so both places
  // are counted.
  EXPECT_EQ(Keys().Remaining() + (TheKeyboard().KeyWaiting() ? 1u : 0u), 1u);
  EXPECT_EQ(v->Name(), "DISK001:");
  FreeSubtree(v);
}

// One row of the conflict table: the settings and the candidate's name go in, and the volume found
// and the grounds for it come out. nextAfter is settings.nextDiskNumber after the call, because
// FindConflict may change it.
struct ConflictCase {
  uint8_t method;
  bool allowDuplicates;
  const char* name;
  int next;
  const char* found;  // "" none
  bool sameName, sameNumber;
  int nextAfter;
};

TEST_F(IdentityTest, ConflictRuleUnderEachNumberingMethod) {
  MakeVolume("OTHER:", 5, {}, true);
  MakeVolume("WORK:", 3, {}, true);
  const ConflictCase cases[] = {
      {kNumberingOff, true, "NEW:", 3, "", false, false, 0},
      {kNumberingOff, false, "NEW:", 3, "", false, false, 0},  // OFF: numbers never conflict
      {kNumberingOff, false, "WORK:", 3, "WORK:", true, false, 0},
      {kNumberingManual, true, "NEW:", 3, "", false, false, 3},  // duplicates allowed
      {kNumberingManual, false, "NEW:", 3, "WORK:", false, true, 3},
      {kNumberingManual, false, "NEW:", 4, "", false, false, 4},
      {kNumberingManual, false, "WORK:", 3, "WORK:", true, true, 3},
      {kNumberingManual, false, "WORK:", 5, "WORK:", true, false, 5},  // the name is found first
      {kNumberingAuto, true, "WORK:", 5, "WORK:", true, false, 5},
      {kNumberingAuto, false, "NEW:", 5, "OTHER:", false, true, 5},
      {kNumberingAuto, true, "NEW:", 5, "", false, false, 5},
  };
  for (const ConflictCase& c : cases) {
    settings.numberingMethod = c.method;
    settings.allowDuplicates = c.allowDuplicates;
    // Set anew for each row, since the call puts it to 0 while numbering is off.
    settings.nextDiskNumber = c.next;
    // The candidate carries nothing but a name. The number compared is settings.nextDiskNumber:
    // with 3 there, NEW: meets WORK:, which is catalogued as disk 3.
    CatalogNode fresh;
    fresh.name.Set(c.name);
    const VolumeConflict got = FindConflict(&fresh);
    const std::string where = std::string("method ") + std::to_string(c.method) + " dup " +
                              std::to_string(c.allowDuplicates) + " " + c.name + " #" + std::to_string(c.next);
    EXPECT_EQ(got.volume ? got.volume->Name() : "", c.found) << where;
    EXPECT_EQ(got.sameName, c.sameName) << where;
    EXPECT_EQ(got.sameNumber, c.sameNumber) << where;
    EXPECT_EQ(settings.nextDiskNumber, c.nextAfter) << where;
  }
}

TEST_F(IdentityTest, UpdateCarriesCommentsToEntriesOfTheSameNameOnTheSamePath) {
  CatalogNode* old = MakeVolume("WORK:", 3,
                                {{"", {"A.TXT", "B.TXT", "DOCS", "GONE.TXT"}},
                                 {"\\DOCS", {"C.TXT", "PACK.ZIP"}},
                                 {"\\DOCS\\PACK.ZIP", {"M.TXT"}}},
                                true);
  // A second volume with an A.TXT of its own shows that the update removes only the volume of the
  // same name.
  MakeVolume("ZED:", 9, {{"", {"A.TXT"}}}, true);
  old->SetComment("the work disk");
  old->SetCategory("GAMES");
  // Listing paths in the catalogued volume begin with its name, as in WORK:\DOCS, while the fresh
  // reading still has bare paths such as \DOCS. The two sides are therefore looked up with
  // different paths.
  auto entry = [](CatalogNode* volume, const std::string& path, const std::string& name) {
    return FindChild(name, ListingOf(volume, path));
  };
  entry(old, "WORK:", "A.TXT")->SetComment("alpha");
  entry(old, "WORK:", "A.TXT")->SetCategory("EDITORS");
  entry(old, "WORK:", "B.TXT")->SetComment("beta");
  entry(old, "WORK:\\DOCS", "C.TXT")->SetComment("gamma");
  entry(old, "WORK:\\DOCS\\PACK.ZIP", "M.TXT")->SetComment("member");

  // The new reading: B.TXT moved into DOCS, C.TXT moved to the root.
  CatalogNode* fresh = MakeVolume("WORK:", 3,
                                  {{"", {"A.TXT", "C.TXT", "DOCS"}},
                                   {"\\DOCS", {"B.TXT", "PACK.ZIP"}},
                                   {"\\DOCS\\PACK.ZIP", {"M.TXT"}}},
                                  false);
  UpdateVolume(fresh);
  EXPECT_EQ(FindChild("WORK:", catalog.root), nullptr) << "the old volume is gone";
  EXPECT_NE(FindChild("ZED:", catalog.root), nullptr);
  EXPECT_EQ(fresh->CommentText(), "the work disk");
  // A category reads back filled with blanks to ten characters: GAMES and five blanks.
  EXPECT_EQ(fresh->Category(), "GAMES     ");
  const struct {
    const char* path;
    const char* name;
    const char* comment;  // nullptr: none
  } cases[] = {{"", "A.TXT", "alpha"},           {"", "C.TXT", nullptr},      {"", "DOCS", nullptr},
               {"\\DOCS", "B.TXT", nullptr},      {"\\DOCS\\PACK.ZIP", "M.TXT", "member"}};
  // Path and name must both match. B.TXT had its comment in the root and C.TXT had its own in
  // \DOCS; each now sits in the other place, so neither keeps it.
  for (const auto& c : cases) {
    CatalogNode* e = entry(fresh, c.path, c.name);
    ASSERT_NE(e, nullptr) << c.path << "\\" << c.name;
    EXPECT_EQ(e->HasComment(), c.comment != nullptr) << c.name;
    if (c.comment) {
      EXPECT_EQ(e->CommentText(), c.comment);
    }
  }
  EXPECT_EQ(entry(fresh, "", "A.TXT")->Category(), "EDITORS   ");
  FreeSubtree(fresh);
}

TEST_F(IdentityTest, ADifferentDiskNumberAsksBeforeTheUpdateTakesTheNewOne) {
  // Enter accepts the new number 8; Esc and an ordinary letter both fall back to the catalogued 3.
  for (const KeyWord key : {keys::kEnter, keys::kEsc, KeyWordForChar('x')}) {
    NewCatalog();
    MakeVolume("WORK:", 3, {{"", {"A.TXT"}}}, true);
    CatalogNode* fresh = MakeVolume("WORK:", 8, {{"", {"A.TXT"}}}, false);
    // Text placed where the box will appear, so that the check after the call can tell whether the
    // screen was put back.
    TheScreen().WriteString(20, 13, "under the box", 7);
    Keys().Add(key);
    UpdateVolume(fresh);
    EXPECT_EQ(fresh->diskNumber, key == keys::kEnter ? 8 : 3) << std::hex << key;
    EXPECT_EQ(ListingOf(fresh, "")->diskNumber, 8) << "only the volume node is changed";
    EXPECT_EQ(ScreenText(20, 13, 13), "under the box") << "the screen is restored";
    FreeSubtree(fresh);
  }
  NewCatalog();
  MakeVolume("WORK:", 3, {}, true);
  CatalogNode* fresh = MakeVolume("WORK:", 8, {}, false);
  // With no key queued the wait throws while the box is still open, which lets the next lines read
  // its text from the screen.
  EXPECT_THROW(UpdateVolume(fresh), KeysExhausted);
  EXPECT_EQ(ScreenText(21, 13, 34), "This operation will change disk #3");
  EXPECT_EQ(ScreenText(21, 14, 34), "                        to disk #8");
}

TEST_F(IdentityTest, RenumberAndPrefixReachEveryListing) {
  CatalogNode* v = MakeVolume("C:\\UTIL:", 1, {{"", {"A.TXT"}}, {"\\SUB", {"B.TXT"}}}, false);
  settings.nextDiskNumber = 42;
  RenumberVolume(v);
  EXPECT_EQ(v->diskNumber, 42);
  for (CatalogNode* l = v->child; l; l = l->next) {
    EXPECT_EQ(l->diskNumber, 42);
    for (CatalogNode* e = l->child; e; e = e->next) EXPECT_EQ(e->diskNumber, 42);
  }
  CatalogNode* deep = AllocateNode();
  // The path is 76 characters long, and 84 once the eight of C:\UTIL: stand in front.
  deep->SetComment("\\" + std::string(75, 'D'));
  InsertSorted(deep, v);
  PrefixListingPaths(v);
  // A path longer than a comment keeps its end: the name in front takes nothing away.
  EXPECT_EQ(ListingPaths(v), (std::vector<std::string>{"C:\\UTIL:\\" + std::string(75, 'D'), "C:\\UTIL:\\SUB",
                                                       "C:\\UTIL:"}));
  FreeSubtree(v);
}

}  // namespace
