// Kill, Remove and Delete-volumes under scripted keys: the prompts, what is erased on the disk,
// what is marked or freed in the tree, and Esc at each prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/browser_state.h"
#include "browser/delete_volumes.h"
#include "browser/list_builders.h"
#include "browser/removal.h"
#include "browser_screen_fixture.h"
#include "catalog/real_names.h"
#include "platform/files/dos_names.h"
#include "platform/drives/drives.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/palette.h"

namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class RemovalTest : public BrowserScreenTest {
 protected:
  void SetUp() override {
    BrowserScreenTest::SetUp();
    MapDrive('B', disk_.Path().string());
  }
  void TearDown() override {
    for (NodeList& list : lists_) list.Free();
    BrowserScreenTest::TearDown();
  }
  // A level over the view list of the whole catalogue, run until its keys run out.
  NodeList& Browse() {
    NodeList& list = lists_.emplace_back();
    EXPECT_TRUE(BuildAllListed(CountAllListed(), list));
    RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
    return list;
  }
  // The same, for keys that end the level.
  void BrowseToTheEnd() {
    NodeList& list = lists_.emplace_back();
    EXPECT_TRUE(BuildAllListed(CountAllListed(), list));
    BrowseList(list, 1, 1);
  }
  // Kill on the first entry with drive B: the keys up to the confirmation.
  static void KillOnDriveB() {
    Type("k");
    Type("b");
    Press({keys::kEnter});
  }
  TempDir disk_;
  std::deque<NodeList> lists_;
};

// The file Kill names is built from the listing path, every ":" of a path volume taken out,
// and the whole of it is erased, however long it is; a path too long for the prompt row is
// shown with its middle left out, so the file's name and the question stay in sight.
TEST_F(RemovalTest, KillNamesTheFileOnTheChosenDriveAndErasesIt) {
  const std::string deep = "LEVEL01\\LEVEL02\\LEVEL03\\LEVEL04\\LEVEL05\\LEVEL06\\LEVEL07\\LEVEL08\\LEVEL09\\LEVEL10";
  const struct {
    const char* volume;
    std::string listing;
    std::string file;   // the file erased
    std::string host;   // where it is on the disk
    std::string shown;  // as the prompt names it
  } cases[] = {
      {"WORK:", "WORK:\\DOCS", "B:\\DOCS\\README.TXT", "DOCS/README.TXT", "B:\\DOCS\\README.TXT"},
      {"WORK:", "WORK:", "B:\\README.TXT", "README.TXT", "B:\\README.TXT"},
      {"C:\\UTIL:", "C:\\UTIL:\\SUB", "B:\\UTIL\\SUB\\README.TXT", "UTIL/SUB/README.TXT", "B:\\UTIL\\SUB\\README.TXT"},
      {"WORK:", "WORK:\\" + deep, "B:\\" + deep + "\\README.TXT", "",
       "B:\\...\\LEVEL07\\LEVEL08\\LEVEL09\\LEVEL10\\README.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing);
    NewCatalog();
    CatalogNode* entry = Entry(Listing(Volume(c.volume), c.listing), "README.TXT", 0x20, 431);
    Entry(entry->parent, "SECOND.TXT");
    std::string host = c.host;
    if (host.empty()) {
      host = deep + "/README.TXT";
      for (char& ch : host) if (ch == '\\') ch = '/';
    }
    disk_.Write(host, "text");

    KillOnDriveB();
    Browse();
    EXPECT_EQ(ScreenText(3, 20, 26), "DEFAULT Target Drive is B:");
    EXPECT_EQ(Trimmed(ScreenText(3, 22, 77)), " Erase " + c.shown + " and entry confirm ?");
    EXPECT_EQ(ScreenText(80, 22, 1), "\u2551") << "the frame stays";
    EXPECT_EQ(ScreenText(35, 23, 3), "Yes");

    KillOnDriveB();
    Type("y");
    Browse();
    EXPECT_FALSE(fs::exists(disk_ / host));
    EXPECT_EQ(entry->Name(), kDeletedName);
    EXPECT_EQ(entry->bytes, 0);
    EXPECT_TRUE(removedPending);
    EXPECT_TRUE(catalog.changed);
    EXPECT_EQ(BoxRows()[0], "    1. \xC2\xBB" "DELETED\xC2\xAB");
    EXPECT_EQ(BarRow(), 2) << "the bar goes on to the next entry";
    EXPECT_EQ(ScreenText(3, 20, 34), std::string(34, ' ')) << "the prompt line is blanked";
    removedPending = false;
    catalog.changed = false;
  }
}

// A file whose DOS name now belongs to another (syslinux was SYSLINUX until SYSLINUX came) is
// erased by its real name, in a directory known by its real name too; the prompt names it as
// the catalogue does.
TEST_F(RemovalTest, KillErasesTheFileOfTheEntryByItsRealName) {
  disk_.Write("My Boot/syslinux", "the entry's file");
  disk_.Write("My Boot/SYSLINUX", "another file, come since");
  const std::string boot = DosNameFor("My Boot");
  CatalogNode* volume = Volume("WORK:");
  CatalogNode* directory = Entry(Listing(volume, "WORK:"), boot, 0x10, -1);
  real_names::Set(directory, "My Boot");
  CatalogNode* entry = Entry(Listing(volume, "WORK:\\" + boot), "SYSLINUX", 0x20, 16);
  real_names::Set(entry, "syslinux");
  NodeList& list = ListOf({entry});
  KillOnDriveB();
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  EXPECT_EQ(Trimmed(ScreenText(3, 22, 77)), " Erase B:\\" + boot + "\\SYSLINUX and entry confirm ?");
  KillOnDriveB();
  Type("y");
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  EXPECT_FALSE(fs::exists(disk_ / "My Boot/syslinux"));
  EXPECT_EQ(disk_.Read("My Boot/SYSLINUX"), "another file, come since");
  EXPECT_EQ(entry->Name(), kDeletedName);
  EXPECT_FALSE(real_names::Has(entry)) << "a removed entry keeps no real name";
}

TEST_F(RemovalTest, KillAnswersAndFilesThatCannotGo) {
  CatalogNode* docs = Listing(Volume("WORK:"), "WORK:\\DOCS");
  CatalogNode* file = Entry(docs, "A.TXT");
  disk_.Write("DOCS/A.TXT", "text");
  const struct {
    const char* what;
    std::vector<KeyWord> answer;
    bool levelCloses;
  } answers[] = {
      {"No", {LetterKey('n')}, false},
      {"Esc at the confirmation", {keys::kEsc}, true},
      {"Esc at the drive prompt", {}, true},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.what);
    Type("k");
    Type("b");
    Press({a.answer.empty() ? keys::kEsc : keys::kEnter});
    for (KeyWord key : a.answer) Keys().Add(key);
    if (a.levelCloses) {
      BrowseToTheEnd();
      EXPECT_EQ(Keys().Remaining(), 0u);
    } else {
      Browse();
      EXPECT_EQ(ScreenText(3, 23, 3), "pg\xE2\x86\x93") << "back in the command menu";
    }
    EXPECT_TRUE(fs::exists(disk_ / "DOCS/A.TXT"));
    EXPECT_EQ(file->Name(), "A.TXT");
    EXPECT_FALSE(catalog.changed);
  }

  // What cannot be erased leaves the entry as it was, without a word.
  const struct {
    const char* what;
    const char* name;
    uint8_t attr;
  } stays[] = {
      {"no such file on the disk", "GONE.TXT", 0x20},
      {"a directory", "SUB", 0x10},
      {"a member of an archive", "READ.ME", 0x20},
      // A link in the directory's place is not the directory the catalogue lists under it.
      {"a directory that became a link", "LINKED", 0x10},
  };
  disk_.Write("DOCS/SUB/X", "x");
  disk_.Write("DOCS/PACK.ZIP", "zip");
  TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.Path(), disk_ / "DOCS/LINKED");
  for (const auto& s : stays) {
    SCOPED_TRACE(s.what);
    NewCatalog();
    CatalogNode* listing = Listing(Volume("WORK:"), std::string(s.what[0] == 'a' && s.what[2] == 'm'
                                                                    ? "WORK:\\DOCS\\PACK.ZIP"
                                                                    : "WORK:\\DOCS"));
    CatalogNode* entry = Entry(listing, s.name, s.attr);
    KillOnDriveB();
    Type("y");
    Browse();
    EXPECT_EQ(entry->Name(), s.name);
    EXPECT_FALSE(catalog.changed);
    EXPECT_EQ(ScreenText(3, 22, 3), "pg\xE2\x86\x91") << "no box, the command menu";
  }
  EXPECT_TRUE(fs::exists(disk_ / "DOCS/SUB/X"));
  EXPECT_TRUE(fs::is_symlink(disk_ / "DOCS/LINKED"));
  EXPECT_TRUE(fs::exists(disk_ / "DOCS/PACK.ZIP"));
}

// On a disk image, which is never written, a file that is there stays with the box a
// write-protected diskette gives; what is not there, or is a directory, stays without a word.
TEST_F(RemovalTest, KillOnAnImageIsRefusedAsOnAWriteProtectedDiskette) {
  if (std::system("command -v mformat >/dev/null && command -v mcopy >/dev/null && command -v mmd >/dev/null") != 0)
    GTEST_SKIP() << "mtools is not installed (scripts/deps.sh installs it)";
  disk_.Write("A.TXT", "text");
  const std::string image = (disk_ / "floppy.img").string();
  ASSERT_EQ(std::system(("mformat -C -i '" + image + "' -f 1440 :: && mmd -i '" + image + "' ::/DOCS ::/DOCS/SUB && mcopy -i '" +
                         image + "' '" + (disk_ / "A.TXT").string() + "' ::/DOCS/A.TXT")
                            .c_str()),
            0);
  MapImageDrive('B', image, 0);
  const std::string before = disk_.Read("floppy.img");
  const struct {
    const char* name;
    uint8_t attr;
    const char* row22;  // the box's text, or nullptr for the command menu
  } cases[] = {
      {"A.TXT", 0x20, "DISK IS WRITE PROTECTED"},
      {"GONE.TXT", 0x20, nullptr},
      {"SUB", 0x10, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewCatalog();
    CatalogNode* entry = Entry(Listing(Volume("WORK:"), "WORK:\\DOCS"), c.name, c.attr);
    KillOnDriveB();
    Type("y");
    Browse();
    if (c.row22) {
      EXPECT_NE(ScreenText(2, 22, 78).find(c.row22), std::string::npos) << ScreenText(2, 22, 78);
      EXPECT_NE(ScreenText(2, 23, 78).find("Press Any Key To Continue"), std::string::npos);
      Press({keys::kEnter});
      Browse();
    }
    EXPECT_EQ(ScreenText(3, 22, 3), "pg\xE2\x86\x91") << "the command menu";
    EXPECT_EQ(entry->Name(), c.name);
    EXPECT_FALSE(catalog.changed);
  }
  EXPECT_EQ(disk_.Read("floppy.img"), before);
}

TEST_F(RemovalTest, KillNeverErasesThroughALink) {
  TempDir elsewhere;
  elsewhere.Write("A.TXT", "keep");
  fs::create_directory_symlink(elsewhere.Path(), disk_ / "DOCS");
  CatalogNode* file = Entry(Listing(Volume("WORK:"), "WORK:\\DOCS"), "A.TXT");
  KillOnDriveB();
  Type("y");
  Browse();
  EXPECT_EQ(elsewhere.Read("A.TXT"), "keep");
  EXPECT_EQ(file->Name(), "A.TXT");

  // A link at the name itself is the directory entry erased; what it points at stays.
  fs::remove(disk_ / "DOCS");
  fs::create_directories(disk_ / "DOCS");
  fs::create_symlink(elsewhere / "A.TXT", disk_ / "DOCS/A.TXT");
  KillOnDriveB();
  Type("y");
  Browse();
  EXPECT_FALSE(fs::is_symlink(disk_ / "DOCS/A.TXT"));
  EXPECT_EQ(elsewhere.Read("A.TXT"), "keep");
  EXPECT_EQ(file->Name(), kDeletedName);
}

// Remove asks about a file, an uncatalogued directory and a directory whose listing is empty,
// and refuses whatever still has catalogued contents.
TEST_F(RemovalTest, RemoveAsksOrRefusesByWhatIsCatalogued) {
  const std::string mustKill = "Must KILL contents, return to Main Menu and return. Then KILL this entry.";
  const struct {
    const char* what;
    const char* prompt;  // row 22 from column 3; "" for the notice
  } cases[] = {
      {"a file", " Delete README.TXT, confirm ? : "},
      {"a directory not catalogued", " Delete NOTREAD, confirm ? : "},
      {"a directory whose listing is empty", " Delete EMPTY and contents. CONFIRM ? : "},
      {"a directory with catalogued files", ""},
      {"an archive with catalogued members", ""},
  };
  CatalogNode* volume = Volume("WORK:");
  CatalogNode* root = Listing(volume, "WORK:");
  Listing(volume, "WORK:\\EMPTY");
  Entry(Listing(volume, "WORK:\\FULL"), "IN.TXT");
  Entry(Listing(volume, "WORK:\\PACK.ZIP"), "READ.ME");
  std::vector<CatalogNode*> entries = {Entry(root, "README.TXT"), Entry(root, "NOTREAD", 0x10),
                                       Entry(root, "EMPTY", 0x10), Entry(root, "FULL", 0x10),
                                       Entry(root, "PACK.ZIP")};
  NodeList& list = ListOf(entries);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    for (size_t down = 0; down < i; ++down) Press({keys::kDown});
    Type("r");
    RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
    if (*c.prompt) {
      EXPECT_EQ(ScreenText(3, 22, static_cast<int>(std::string(c.prompt).size())), c.prompt);
      EXPECT_EQ(TheScreen().Cursor().row, 22);
      EXPECT_EQ(TheScreen().Cursor().col, static_cast<int>(entries[i]->name.length) + 36);
    } else {
      EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "  " + mustKill);
      EXPECT_EQ(Trimmed(ScreenText(14, 23, 60)), "Correct And Press Any Key To Continue Operation");
    }
  }
  for (CatalogNode* entry : entries) EXPECT_NE(entry->Name(), kDeletedName);
  EXPECT_FALSE(catalog.changed);
}

TEST_F(RemovalTest, RemoveMarksOnYesAndEscOnlyCancels) {
  CatalogNode* volume = Volume("WORK:");
  CatalogNode* root = Listing(volume, "WORK:");
  CatalogNode* emptyListing = Listing(volume, "WORK:\\B");
  CatalogNode* file = Entry(root, "A.TXT");
  CatalogNode* dir = Entry(root, "B", 0x10);
  CatalogNode* other = Entry(root, "C.TXT");
  file->SetComment("kept with the mark");

  Type("r");
  Press({keys::kEsc, keys::kDown});  // Esc cancels; the level goes on
  Browse();
  EXPECT_EQ(file->Name(), "A.TXT");
  EXPECT_FALSE(catalog.changed);
  EXPECT_EQ(BarRow(), 2);

  Type("ry");
  Browse();
  EXPECT_EQ(file->Name(), kDeletedName);
  EXPECT_EQ(file->CommentText(), "kept with the mark");
  EXPECT_TRUE(removedPending);
  EXPECT_TRUE(catalog.changed);

  Type("ry");  // the bar is on B now
  Browse();
  EXPECT_EQ(dir->Name(), kDeletedName);
  EXPECT_EQ(emptyListing->comment->View(), "WORK:\\B") << "the listing node itself stays";
  EXPECT_EQ(other->Name(), "C.TXT");

  // RemoveEntry on a node that has children does nothing at all.
  CatalogNode* listing = Listing(volume, "WORK:\\X");
  Entry(listing, "IN.TXT");
  RemoveEntry(*volume);
  EXPECT_EQ(volume->Name(), "WORK:");
}

// A volume without listings can be removed; the View list does not hold it, so leaving the View
// leaves it in the tree under its removed name.
TEST_F(RemovalTest, RemovingAVolumeWithoutListings) {
  CatalogNode* bare = Volume("BARE:");
  CatalogNode* full = Volume("FULL:");
  Entry(Listing(full, "FULL:"), "A.TXT");
  Type("v");          // the volume list: BARE:, FULL:
  Type("ry");         // BARE: removed
  Press({keys::kDown});
  Type("r");          // FULL: refused
  Press({keys::kEnter, keys::kEsc, keys::kEsc});
  ViewCatalog();
  EXPECT_EQ(bare->Name(), kDeletedName);
  EXPECT_EQ(catalog.root->child, bare) << "not freed by leaving the View list";
  EXPECT_EQ(full->Name(), "FULL:");
}

class DeleteVolumesTest : public BrowserScreenTest {};

TEST_F(DeleteVolumesTest, DownToAnEmptyList) {
  CatalogNode* a = Volume("ALPHA:", 1);
  Entry(Listing(a, "ALPHA:"), "A.TXT")->SetComment("freed with its volume");
  Volume("BETA:", 2);
  Volume("GAMMA:", 3);
  const int64_t heapBefore = HeapFree();

  // The bar on BETA:, D and Yes: BETA: goes and the bar stays on number 2.
  Press({keys::kDown});
  Type("dy");
  RunUntilKeysEnd(DeleteVolumes);
  EXPECT_EQ(ScreenText(29, 6, 20), "    1. ALPHA:       ");
  EXPECT_EQ(ScreenText(29, 7, 20), "    2. GAMMA:       ");
  EXPECT_EQ(BarRow(28, 4), 2);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 2     ");
  EXPECT_EQ(ScreenText(65, 20, 15), "Delete Volumes ");
  EXPECT_EQ(ScreenText(3, 22, 13), "Delete volume");
  EXPECT_FALSE(infoOpen) << "no information window while the screen runs";
  EXPECT_TRUE(catalog.changed);

  // No, then any other key, leave the volumes; Esc at the question ends the screen.
  catalog.changed = false;
  Type("dn");
  Type("dx");
  Type("d");
  Press({keys::kEsc});
  DeleteVolumes();
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_FALSE(catalog.changed);
  EXPECT_TRUE(infoOpen);

  // The last number goes: the bar goes to the volume before; then the last volume of all.
  Press({keys::kEnd});
  Type("dy");
  Type("dy");
  Type("d");  // nothing left: D does nothing more
  RunUntilKeysEnd(DeleteVolumes);
  EXPECT_EQ(catalog.root->child, nullptr);
  EXPECT_EQ(ScreenText(1, 1, 20), "     Entries: 0     ");
  EXPECT_EQ(BarRow(28, 4), 0);
  EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), " Delete volume") << "no question asked on an empty list";
  EXPECT_GT(HeapFree(), heapBefore) << "the volumes' nodes and comments went back to the heap";
  Press({keys::kEsc});
  DeleteVolumes();
  EXPECT_TRUE(infoOpen) << "open again for the next View";
}

TEST_F(DeleteVolumesTest, AHeapTooShortForTheList) {
  Volume("ALPHA:");
  Volume("BETA:");
  HeapSetBudget(4 * 2 + 2);
  RunUntilKeysEnd(DeleteVolumes);  // the notice waits for a key
  EXPECT_NE(TheScreen().RowText(22).find("TOO LITTLE MEMORY FOR THIS OPERATION"), std::string::npos);
  EXPECT_TRUE(infoOpen);
}

}  // namespace
