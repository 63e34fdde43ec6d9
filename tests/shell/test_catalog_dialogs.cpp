/*
 * Plays scripted keys into the catalogue's Read, Write, Renew and unsaved-changes dialogs, then
 * checks the screen, the catalogue in memory and the files on the host. A test queues its keys
 * before it calls a dialog, since the dialog takes them as it runs. When the script runs dry the
 * harness throws KeysExhausted, and RunsOutOfKeys uses that to stop a dialog at a prompt and look
 * at what it shows. The same exception makes a test fail when a dialog asks for a key that was not
 * expected. The tests share one global catalogue, key script and screen, so tables of cases start
 * again through SetUp or NewCatalog.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "catalog/catalog.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/files/file_services.h"
#include "platform/run/settings.h"
#include "shell/catalog_dialogs.h"
#include "support/harness.h"
#include "ui/menu_bar.h"
#include "ui/screen_helpers.h"
#include "ui/yes_no_menu.h"

namespace {

constexpr KeyWord kYes = 0x1559;
constexpr KeyWord kNo = 0x314E;
constexpr KeyWord kStar = 0x092A;
// Where the tests place each dialog. Expected positions are offsets from this corner: the name
// line "-> MYCAT.CAT" starts at kCol + 2, so the name itself is at kCol + 5.
constexpr int kCol = 17;
constexpr int kRow = 8;

// Runs a screen until the script has no key left; true when it stopped waiting for one.
bool RunsOutOfKeys(const std::function<void()>& screen) {
  // Only the end of the script is caught; an exception of another type still fails the test.
  try {
    screen();
  } catch (const KeysExhausted&) {
    return true;
  }
  // The screen returned by itself. Its own result is lost here, so a test that needs it calls the
  // dialog directly.
  return false;
}

// A screen text without the blanks around it.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // A blank text needs its own branch, because substr from npos would throw. For "  ab " first is
  // 2 and the last letter is at 3, so 3 - 2 + 1 = 2 characters are kept.
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int VolumeCount() {
  int n = 0;
  // Only the direct children of the root are volumes; what lies below them is not counted.
  for (CatalogNode* p = catalog.root->child; p != nullptr; p = p->next) ++n;
  return n;
}

void AddVolume(const std::string& name) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = kVolumeAttr;
  node->SetCategory("NONE");
  InsertSorted(node, catalog.root);
  // With this flag set, ReadCatalog asks about unsaved changes before it shows its name prompt. A
  // test that wants the prompt at once must clear it.
  catalog.changed = true;
}

// A temporary directory as drive D:, current, with MYCAT.CAT as the default catalogue.
class CatalogDialogs : public ::testing::Test {
 protected:
  // Starts afresh, with the drive's directory emptied (for tables of cases).
  void SetUp() override {
    // dir lives as long as the test object, so a second SetUp within one test would otherwise find
    // the files of the case before.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      std::filesystem::remove_all(entry.path());
    FreshPlatform();
    // The drive has to be mapped before it can be made current.
    MapDrive('D', dir.Path().string());
    ChangeDirectory("D:\\");
    BuildYesNoMenu();
    BuildCatalogMenus();
    // Set before NewCatalog, which gives the new catalogue this name.
    settings.catalogFile = "MYCAT.CAT";
    NewCatalog();
  }

  // Content of a host file in the drive's directory, found without regard to case.
  std::string HostFile(const std::string& name) const {
    // Compared in upper case on both sides, so a test need not know in which case a DOS name was
    // stored on the host.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      if (UpperCase(entry.path().filename().string()) == UpperCase(name))
        return dir.Read(entry.path().filename().string());
    }
    // A marker and not an empty string, so that a missing file differs from an empty one.
    return "<missing>";
  }

  TempDir dir;
};

TEST_F(CatalogDialogs, RenewCatalogSaysOneMomentPleaseAndEmptiesTheCatalogue) {
  AddVolume("OLD:");
  // The catalogue has unsaved changes here and no key is queued, so a question from RenewCatalog
  // would end the test with KeysExhausted.
  RenewCatalog();
  EXPECT_EQ(ScreenText(30, 23, 23), "...one moment please...");
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_FALSE(catalog.changed);
  EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
}

TEST_F(CatalogDialogs, ReadOffersTheStartNameAndAsksNewFileWhenItIsMissing) {
  // Enter accepts the offered name. No such file exists, so the next wait is at "New File?", where
  // the script ends and the box stays on the screen.
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
  EXPECT_EQ(ScreenText(kCol + 11, kRow, 24), " Read Catalog from disk ");
  EXPECT_EQ(ScreenText(kCol + 4, kRow + 2, 39), "Type catalog name or <ENTER> to accept:");
  EXPECT_EQ(ScreenText(kCol + 2, kRow + 4, 12), "-> MYCAT.CAT");
  EXPECT_EQ(ScreenText(kCol + 15, kRow + 5, 10), "New File? ");
  EXPECT_EQ(ScreenText(68, 20, 12), "Read Catalog");
}

TEST_F(CatalogDialogs, NewFileYesGivesAnEmptyCatalogueUnderThatName) {
  AddVolume("OLD:");
  // Without this the unsaved-changes box would come first and take the Enter meant for the name
  // prompt.
  catalog.changed = false;
  Keys().Add(keys::kEnter);
  Keys().Add(kYes);
  EXPECT_TRUE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_FALSE(catalog.changed);
  EXPECT_FALSE(FileExists("D:\\MYCAT.CAT")) << "a new catalogue is first written by Write";
  EXPECT_EQ(ScreenText(kCol, kRow + 4, 46), std::string(46, ' ')) << "the dialog is cleared";
}

TEST_F(CatalogDialogs, NewFileNoReturnsToTheNamePrompt) {
  Keys().Add(keys::kEnter);
  Keys().Add(kNo);
  EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
  EXPECT_EQ(ScreenText(kCol + 15, kRow + 5, 10), std::string(10, ' '));
  EXPECT_EQ(ScreenText(kCol + 5, kRow + 4, 9), "MYCAT.CAT");

  // The same path once more with Esc added: the prompt that came back can be left, and the dialog
  // then returns false.
  SetUp();
  Keys().Add(keys::kEnter);
  Keys().Add(kNo);
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
}

TEST_F(CatalogDialogs, ReadRefusesANameThatIsThereButIsNoFile) {
  // A new catalogue under such a name could never be written: the box, then the name again.
  const struct {
    const char* what;
    // Puts something that is not a regular file where the catalogue is expected.
    std::function<void(const std::filesystem::path&)> plant;
  } cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs twice. The first run stops at the box to read its text; the second goes on
    // through the box and the prompt to the end. Planting comes after SetUp, which empties the
    // directory.
    SetUp();
    c.plant(dir / "MYCAT.CAT");
    Keys().Add(keys::kEnter);
    EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
    EXPECT_NE(ScreenText(2, 22, 78).find("ACCESS DENIED"), std::string::npos) << ScreenText(2, 22, 78);
    EXPECT_EQ(ScreenText(kCol + 15, kRow + 5, 10), std::string(10, ' ')) << "no New File?";
    SetUp();
    c.plant(dir / "MYCAT.CAT");
    Keys().Add(keys::kEnter);
    Keys().Add(keys::kEnter);  // the box's key
    Keys().Add(keys::kEsc);    // the name prompt again
    EXPECT_FALSE(ReadCatalog(kCol, kRow));
    // All three keys were used, so the box took exactly one and the prompt did come back.
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

// Read turns a typed name into upper case, whereas Write keeps it as typed.
TEST_F(CatalogDialogs, ANameTypedInReadIsUpperCased) {
  Keys().AddText("Other.cat");
  Keys().Add(keys::kEnter);
  Keys().Add(kYes);
  EXPECT_TRUE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(catalog.fileName, "OTHER.CAT");
}

TEST_F(CatalogDialogs, WriteCreatesTheFileAndTheNextWriteMakesTheBackupFirst) {
  AddVolume("WORK:");
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(WriteCatalog(kCol, kRow));
  EXPECT_FALSE(catalog.changed);
  // Kept so that the backup can be compared with it byte for byte after the second write.
  const std::string first = HostFile("MYCAT.CAT");
  EXPECT_NE(first, "<missing>");
  EXPECT_NE(first.find("WORK:"), std::string::npos);
  EXPECT_EQ(HostFile("MYCAT.BAK"), "<missing>") << "nothing to back up the first time";

  AddVolume("GAMES:");
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(WriteCatalog(kCol, kRow));
  EXPECT_EQ(HostFile("MYCAT.BAK"), first);
  EXPECT_NE(HostFile("MYCAT.CAT").find("GAMES:"), std::string::npos);

  // Read back what was written.
  Keys().Add(keys::kEnter);
  // The write cleared the changed flag, so no question about unsaved changes comes first and a
  // single Enter is enough.
  EXPECT_TRUE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(VolumeCount(), 2);
  // GAMES: was added after WORK: but comes first, since volumes are kept in name order.
  EXPECT_EQ(catalog.root->child->Name(), "GAMES:");
}

TEST_F(CatalogDialogs, AWriteNeverReplacesAFileAnotherProgramChangedSinceItWasRead) {
  const std::string theirs = "0 24 0 0 NONE      FFFTHEIRS:\r\n";
  // How the catalogue in memory came to its name, then what another program does to the file.
  struct Case {
    const char* label;
    bool readFirst;                // read from the file (else started under its name, none there)
    std::function<void(TempDir&)> meanwhile;
    // True when Write must leave the file alone, take the name MYCAT1.CAT and show a notice that
    // waits for a key.
    bool keptBoth;
  };
  const Case cases[] = {
      {"read, then written by another program", true, [&](TempDir& d) { d.Write("MYCAT.CAT", theirs); }, true},
      {"read, then replaced by another program", true,
       [&](TempDir& d) {
         // Written under another name and renamed over the catalogue, so the name now leads to a
         // different file and not to the old one with new content.
         d.Write("NEW.TMP", theirs);
         std::filesystem::rename(d / "NEW.TMP", d / "MYCAT.CAT");
       },
       true},
      {"started under the name, then made by another program", false, [&](TempDir& d) { d.Write("MYCAT.CAT", theirs); },
       true},
      {"read, then removed by another program", true, [](TempDir& d) { std::filesystem::remove(d / "MYCAT.CAT"); }, false},
      {"read, and nobody else wrote it", true, [](TempDir&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    if (c.readFirst) {
      // The file is planted straight on the host, so the catalogue comes to know it only through
      // ReadCatalog.
      dir.Write("MYCAT.CAT", "0 24 0 0 NONE      FFFWORK:\r\n");
      Keys().Add(keys::kEnter);
      ASSERT_TRUE(ReadCatalog(kCol, kRow));
    } else {
      Keys().Add(keys::kEnter);
      // Answers "New File?", so the catalogue starts under a name that has no file yet.
      Keys().AddText("Y");
      ASSERT_TRUE(ReadCatalog(kCol, kRow));
    }
    AddVolume("MINE:");
    real_names::Set(FindChild("MINE:", catalog.root), "Mine, by its real name");
    c.meanwhile(dir);
    // Taken after the other program's step, so where both are kept this is that program's content
    // and not what was read.
    const std::string before = HostFile("MYCAT.CAT");
    Keys().Add(keys::kEnter);
    // The key for the notice. Where none is expected no key is queued, so a notice shown by
    // mistake would throw KeysExhausted.
    if (c.keptBoth) Keys().Add(CharKey(' '));
    ASSERT_TRUE(WriteCatalog(kCol, kRow));
    if (c.keptBoth) {
      EXPECT_EQ(HostFile("MYCAT.CAT"), before) << "the other program's file stays as it is";
      EXPECT_EQ(catalog.fileName, "MYCAT1.CAT");
      EXPECT_NE(HostFile("MYCAT1.CAT").find("MINE:"), std::string::npos);
      // The real names go beside the catalogue where it went, and nowhere else.
      EXPECT_NE(HostFile("MYCAT1.LFC").find("catalog MYCAT1.CAT\n"), std::string::npos) << HostFile("MYCAT1.LFC");
      EXPECT_NE(HostFile("MYCAT1.LFC").find("\tMine, by its real name\n"), std::string::npos) << HostFile("MYCAT1.LFC");
      EXPECT_EQ(HostFile("MYCAT.LFC"), "<missing>");
      EXPECT_NE(ScreenText(1, 22, 80).find("MYCAT.CAT was changed by another program"), std::string::npos)
          << ScreenText(1, 22, 80);
      EXPECT_NE(ScreenText(1, 23, 80).find("written to MYCAT1.CAT"), std::string::npos) << ScreenText(1, 23, 80);
    } else {
      // This covers the removed file too: with nothing there to overwrite, the catalogue is
      // written under its own name.
      EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
      EXPECT_NE(HostFile("MYCAT.CAT").find("MINE:"), std::string::npos);
      EXPECT_NE(HostFile("MYCAT.LFC").find("\tMine, by its real name\n"), std::string::npos) << HostFile("MYCAT.LFC");
      EXPECT_EQ(HostFile("MYCAT1.CAT"), "<missing>");
    }
    // The file written is the one remembered: the next Write replaces it without a word.
    AddVolume("MORE:");
    // One Enter and no key for a notice. This also holds for MYCAT1.CAT, which must count as the
    // catalogue's own file now and not lead on to MYCAT2.CAT.
    Keys().Add(keys::kEnter);
    ASSERT_TRUE(WriteCatalog(kCol, kRow));
    EXPECT_NE(HostFile(catalog.fileName).find("MORE:"), std::string::npos);
    EXPECT_EQ(HostFile("MYCAT2.CAT"), "<missing>");
  }
}

TEST_F(CatalogDialogs, WriteScreenTexts) {
  AddVolume("WORK:");
  Keys().AddText("A");
  EXPECT_TRUE(RunsOutOfKeys([] { WriteCatalog(kCol, kRow); }));
  // Lengths are screen cells, not bytes. The border's 11 cells and the title's 35 add up to the
  // dialog's width of 46.
  EXPECT_EQ(ScreenText(kCol, kRow, 11), "┌──────────");
  EXPECT_EQ(ScreenText(kCol + 11, kRow, 35), " Write Catalog to disk ───────────┐");
  // The label ends in column 79, as "Read Catalog" does: 67 + 13 and 68 + 12 both make 80.
  EXPECT_EQ(ScreenText(67, 20, 13), "Write Catalog");
  // The blank after the A shows that a letter typed first replaces the offered name instead of
  // going in front of it.
  EXPECT_EQ(ScreenText(kCol + 5, kRow + 4, 2), "A ") << "the field starts with the typed letter";
}

TEST_F(CatalogDialogs, WriteNameIsKeptAsTypedAndHomeEndPrefill) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    std::string fileName;
  };
  // Home and End keep the offered name for editing, with the cursor before or after it: Home and
  // "NEW" give NEWMYCAT.CAT. A letter typed at once starts an empty field.
  const Case cases[] = {
      {"typed in lower case", [] { Keys().AddText("mycat.dat"); Keys().Add(keys::kEnter); }, "mycat.dat"},
      {"Home prefill", [] { Keys().Add(keys::kHome); Keys().AddText("NEW"); Keys().Add(keys::kEnter); },
       "NEWMYCAT.CAT"},
      {"End prefill",
       [] {
         Keys().Add(keys::kEnd);
         // Three steps back turn MYCAT.CAT into "MYCAT.", and DAT completes it to MYCAT.DAT.
         for (int i = 0; i < 3; ++i) Keys().Add(keys::kBackspace);
         Keys().AddText("DAT");
         Keys().Add(keys::kEnter);
       },
       "MYCAT.DAT"},
      {"Esc in the editor, then Accept keeps the old name",
       [] { Keys().AddText("X"); Keys().Add(keys::kEsc); Keys().Add(keys::kEnter); }, "MYCAT.CAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings the offered name back to MYCAT.CAT, on which the Home and End cases build; the case
    // before left its own name in the catalogue. Files on the drive stay from case to case.
    NewCatalog();
    AddVolume("WORK:");
    c.keys();
    EXPECT_TRUE(WriteCatalog(kCol, kRow));
    EXPECT_EQ(catalog.fileName, c.fileName);
    EXPECT_NE(HostFile(c.fileName), "<missing>");
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

TEST_F(CatalogDialogs, WriteEscWritesNothing) {
  AddVolume("WORK:");
  // The dialog must not take this leftover Enter for its own, or it would write the file although
  // Esc was pressed.
  LastEditKey = 13;  // an edit elsewhere ended with Enter
  Keys().Add(keys::kDown);  // not a key of this dialog: handed back by the menu
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(WriteCatalog(kCol, kRow));
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(HostFile("MYCAT.CAT"), "<missing>");
}

TEST_F(CatalogDialogs, ConfirmDiscardChangesAnswers) {
  struct Case {
    const char* what;
    bool changed;
    std::vector<KeyWord> keys;
    // True when the caller may go on and drop the catalogue, false when it must stop.
    bool result;
    bool written;
    // Still set after No: the function only gives the answer and leaves the discarding to its
    // caller.
    bool changedAfter;
  };
  const Case cases[] = {
      {"nothing changed: no question", false, {}, true, false, false},
      {"Esc keeps the catalogue", true, {keys::kEsc}, false, false, true},
      {"No discards", true, {kNo}, true, false, true},
      {"other keys are ignored", true, {0x1E41, keys::kDown, kNo}, true, false, true},
      {"Yes saves first", true, {kYes, keys::kEnter}, true, true, false},
      {"Yes, then the save abandoned: nothing is lost", true, {kYes, keys::kEsc}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddVolume("WORK:");
    // Set after AddVolume, which always turns the flag on.
    catalog.changed = c.changed;
    // After kYes the Write dialog opens, so the second key of those cases goes to its name prompt:
    // Enter saves as MYCAT.CAT, Esc abandons.
    for (KeyWord k : c.keys) Keys().Add(k);
    EXPECT_EQ(ConfirmDiscardChanges(kCol, kRow), c.result);
    EXPECT_EQ(HostFile("MYCAT.CAT") != "<missing>", c.written);
    EXPECT_EQ(catalog.changed, c.changedAfter);
    EXPECT_EQ(VolumeCount(), 1);
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

TEST_F(CatalogDialogs, UnsavedChangesBoxTexts) {
  AddVolume("WORK:");
  EXPECT_TRUE(RunsOutOfKeys([] { ConfirmDiscardChanges(kCol, kRow); }));
  // The border is two corners and 44 lines, 46 cells. It is built in a loop because the line
  // character takes several bytes in UTF-8 and cannot be repeated as a single char.
  EXPECT_EQ(ScreenText(kCol, kRow, 46), "┌" + std::string() + [] {
    std::string s;
    for (int i = 0; i < 44; ++i) s += "─";
    return s;
  }() + "┐");
  EXPECT_EQ(ScreenText(kCol + 2, kRow + 2, 37), "Changes have been made to the current");
  EXPECT_EQ(ScreenText(kCol + 2, kRow + 3, 40), "catalog-- do you wish to save it to disk");
  EXPECT_EQ(ScreenText(kCol + 2, kRow + 4, 18), "before continuing?");
}

TEST_F(CatalogDialogs, EscInTheUnsavedBoxOfReadLeavesTheCatalogue) {
  AddVolume("WORK:");
  // Differs from the default name, so the check below would notice if Read had reset it.
  catalog.fileName = "KEEP.CAT";
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(VolumeCount(), 1);
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(catalog.fileName, "KEEP.CAT");
}

TEST_F(CatalogDialogs, EscInTheReadDialogLeavesAnEmptyCatalogue) {
  AddVolume("WORK:");
  // No is the point of no return: Read empties the catalogue before it asks for a name, so the Esc
  // that follows does not bring the volume back.
  Keys().Add(kNo);
  Keys().Add(keys::kEsc);
  EXPECT_FALSE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
}

TEST_F(CatalogDialogs, PickListChoosesAFile) {
  dir.Write("A.CAT", "");
  dir.Write("B.CAT", "");
  dir.Write("NOTES.TXT", "x");
  dir.Write("SUB/S.CAT", "");
  Keys().Add(kStar);
  Keys().Add(keys::kEnter);  // ends the editor: "*" opens the list on *.*
  EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
  // Directories first, then the files in name order.
  const std::string listed = ScreenText(6, 6, 56);
  EXPECT_NE(listed.find("SUB\\"), std::string::npos) << listed;
  // The names share one screen row read from left to right, so a smaller position means earlier in
  // the list.
  EXPECT_LT(listed.find("SUB\\"), listed.find("A.CAT"));
  EXPECT_LT(listed.find("A.CAT"), listed.find("B.CAT"));
  EXPECT_LT(listed.find("B.CAT"), listed.find("NOTES.TXT"));

  struct Case {
    const char* how;
    std::function<void()> keys;
  };
  // The list is SUB\, A.CAT, B.CAT, C.CAT with the bar on the first entry, and each way must reach
  // B.CAT: two steps right, its letter, or one step left from the end. The click needs no Enter.
  const Case cases[] = {
      {"arrows", [] { Keys().Add(keys::kRight); Keys().Add(keys::kRight); Keys().Add(keys::kEnter); }},
      {"first letter", [] { Keys().AddText("B"); Keys().Add(keys::kEnter); }},
      {"End, Left", [] { Keys().Add(keys::kEnd); Keys().Add(keys::kLeft); Keys().Add(keys::kEnter); }},
      {"a click on the name", [] { Keys().AddClick(36, 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SetUp();
    dir.Write("A.CAT", "");
    dir.Write("B.CAT", "");
    dir.Write("C.CAT", "");
    dir.Write("SUB/S.CAT", "");
    Keys().Add(kStar);
    Keys().Add(keys::kEnter);
    c.keys();
    EXPECT_TRUE(ReadCatalog(kCol, kRow));
    // A name taken from the list carries its full path, unlike one typed at the prompt.
    EXPECT_EQ(catalog.fileName, "D:\\B.CAT");
    // The chosen file is empty, which reads as a catalogue without volumes and not as an error.
    EXPECT_EQ(VolumeCount(), 0);
    EXPECT_FALSE(catalog.catalogIoError);
    EXPECT_EQ(Keys().Remaining(), 0u);
  }
}

TEST_F(CatalogDialogs, PickListScrollsALongDirectory) {
  auto makeFiles = [this] {
    // Three digits make name order the same as number order, and 200 names are far more than one
    // window holds.
    for (int i = 0; i < 200; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.CAT", i);
      dir.Write(name, "");
    }
  };
  makeFiles();
  Keys().AddText("*.CAT");
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEnd);
  EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
  std::string window;
  // Joins the nine rows of the list, so a name is found wherever it stands in the window.
  for (int row = 6; row <= 14; ++row) window += ScreenText(6, row, 70);
  EXPECT_NE(window.find("F199.CAT"), std::string::npos);
  EXPECT_EQ(window.find("F000.CAT"), std::string::npos);

  SetUp();
  makeFiles();
  Keys().AddText("*.CAT");
  Keys().Add(keys::kEnter);
  // The bar starts on F000. A page of 9 rows of 5 moves it by 45 to F045, and Down moves it one
  // row of 5 further to F050.
  Keys().Add(keys::kPgDn);
  Keys().Add(keys::kDown);
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(catalog.fileName, "D:\\F050.CAT") << "a page is 9 rows of 5 names";
}

TEST_F(CatalogDialogs, PickListWalksIntoASubdirectory) {
  dir.Write("SUB/S.CAT", "");
  Keys().AddText("*.CAT");
  // SUB is listed although it does not match *.CAT: the mask holds for files, and directories stay
  // reachable.
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEnter);  // SUB, the first entry
  Keys().Add(keys::kRight);  // past ".."
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(ReadCatalog(kCol, kRow));
  EXPECT_EQ(catalog.fileName, "D:\\SUB\\S.CAT");
}

TEST_F(CatalogDialogs, PickListEscapeAndFailuresReturnToThePrompt) {
  struct Case {
    const char* name;
    // Keys for the list itself; empty where no list opens because the mask gives a message
    // instead.
    std::vector<KeyWord> inList;
    std::string message;  // row 22 from column 3
  };
  const Case cases[] = {
      {"*.CAT", {keys::kEsc}, ""},
      {"*.ZZZ", {}, "No matching files"},
      {"D:\\NOPE\\*.CAT", {}, "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dir.Write("A.CAT", "");
    Keys().AddText(c.name);
    Keys().Add(keys::kEnter);
    for (KeyWord k : c.inList) Keys().Add(k);
    // Every case ends waiting at the name prompt, with the dialog still open.
    EXPECT_TRUE(RunsOutOfKeys([] { ReadCatalog(kCol, kRow); }));
    EXPECT_EQ(ScreenText(kCol + 5, kRow + 4, 9), "MYCAT.CAT") << "back at the name prompt";
    if (!c.message.empty()) {
      EXPECT_EQ(ScreenText(3, 22, static_cast<int>(c.message.size())), c.message);
    }
    EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
  }
}

TEST_F(CatalogDialogs, AFailedReadLeavesAnEmptyCatalogueUnderTheDefaultName) {
  // "12x" is no valid number, so the reading stops at the first field.
  dir.Write("BAD.CAT", "12x 24 0 0 NONE      FFFWORK:\r\n");
  Keys().AddText("BAD.CAT");
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEnter);  // the error box
  EXPECT_FALSE(ReadCatalog(kCol, kRow));
  EXPECT_TRUE(catalog.catalogIoError);
  EXPECT_EQ(VolumeCount(), 0);
  // The name typed for the failed file is not kept, so a later Write does not offer BAD.CAT.
  EXPECT_EQ(catalog.fileName, "MYCAT.CAT");
}

TEST_F(CatalogDialogs, RealNamesThatCannotBeUsedAreToldOnceAndTheCatalogueLoadsAllTheSame) {
  AddVolume("WORK:");
  real_names::Set(catalog.root->child, "Work disk");
  Keys().Add(keys::kEnter);
  // A real write makes a matching pair of files, from which the cases below spoil one half at a
  // time.
  ASSERT_TRUE(WriteCatalog(kCol, kRow));
  const std::string catalogue = HostFile("MYCAT.CAT");
  const std::string companion = HostFile("MYCAT.LFC");
  ASSERT_NE(companion, "<missing>");
  const struct {
    const char* what;
    std::string catalogue;
    std::string companion;
    const char* told;  // nullptr: nothing is said, and the names are used
  } cases[] = {
      {"the pair as written", catalogue, companion, nullptr},
      {"the catalogue changed since", "0 24 0 0 NONE      FTFNEW:\r\n" + catalogue, companion,
       "Real names not used: the catalog was changed since they were written"},
      {"the companion cut short", catalogue, companion.substr(0, companion.size() - 2),
       "Real names not used: their file is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("MYCAT.CAT", c.catalogue);
    dir.Write("MYCAT.LFC", c.companion);
    // Removes the notice of the case before, which could otherwise pass for this one's.
    ClearMenuRows();
    Keys().Add(keys::kEnter);
    if (c.told) Keys().Add(keys::kEsc);  // the key the notice waits for, and only once
    EXPECT_TRUE(ReadCatalog(kCol, kRow));
    EXPECT_EQ(Keys().Remaining(), 0u);
    EXPECT_FALSE(catalog.catalogIoError);
    // Only the changed catalogue has a second volume, from the line put in front. The case is
    // picked by the word "changed" in its label, so that word must stay there.
    EXPECT_EQ(VolumeCount(), c.told && std::string(c.what).find("changed") != std::string::npos ? 2 : 1);
    // The names are used all or none: a companion that fails its check leaves not one behind.
    EXPECT_EQ(real_names::Count(), c.told ? 0u : 1u);
    if (c.told) {
      EXPECT_EQ(Trim(ScreenText(2, 22, 78)), c.told);
      EXPECT_EQ(ScreenText(27, 23, 25), "Press Any Key To Continue");
    } else {
      EXPECT_EQ(real_names::Of(catalog.root->child), "Work disk");
    }
  }
}

TEST_F(CatalogDialogs, AWriteThatCannotKeepTheRealNamesSaysSoOnce) {
  AddVolume("WORK:");
  real_names::Set(catalog.root->child, "Work disk");
  Keys().AddText("NAMES.LFL");
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEsc);  // the notice
  EXPECT_TRUE(WriteCatalog(kCol, kRow));
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_EQ(Trim(ScreenText(2, 22, 78)), "Real names not kept: a catalog named *.LFL has no file for them");
  EXPECT_NE(HostFile("NAMES.LFL"), "<missing>");
  // Without real names there is nothing to say.
  real_names::ForgetAll();
  // The write above cleared the flag. This time a single Enter must do, as a notice would find no
  // key and throw.
  catalog.changed = true;
  Keys().Add(keys::kEnter);
  EXPECT_TRUE(WriteCatalog(kCol, kRow));
  EXPECT_EQ(Keys().Remaining(), 0u);
}

}  // namespace
