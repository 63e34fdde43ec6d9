// The read-disks dialog driven by scripted keys against a mapped sample disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "catalog/catalog.h"
#include "platform/drives/drives.h"
#include "platform/run/settings.h"
#include "scan/read_disks_dialog.h"
#include "scan/volume_scan.h"
#include "scan_support.h"
#include "support/harness.h"
#include "ui/menu_bar.h"
#include "ui/yes_no_menu.h"

namespace {

// Scripts the read-disks dialog without a user: a test queues its keys first, then calls
// ReadDisksDialog, which consumes them and returns on the Esc meant for the dialog itself. If the
// queue runs dry while the dialog or a prompt waits, KeysExhausted is thrown. Tests that inspect
// the screen provoke this on purpose, because the drawing is then still in place. Results are read
// from the shared globals catalog, settings, currentDrive and lastVolumeRead.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    BuildYesNoMenu();
    BuildScanMenus();
    NewCatalog();
    // The label file gives drive A the name WORK, which the catalogue shows as the volume WORK:,
    // with a colon added.
    disk.Write(".DVLABEL", "WORK\n");
    disk.Write("A.TXT", "a");
    disk.Write("B.TXT", "b");
    disk.Write("DOCS/C.TXT", "c");
    // The file is here only so that SUB exists as a directory for the ChangeDirectory below.
    home.Write("SUB/KEEP", "");
    MapDrive('A', disk.Path().string());
    MapDrive('C', home.Path().string());
    // The working directory sits on another drive than the disk being read, so a test can tell
    // whether the dialog returned to it.
    ChangeDirectory("C:\\SUB");
    currentDrive = "A";
  }
  void Type(const std::string& text) { Keys().AddText(text); }
  void Key(KeyWord key) { Keys().Add(key); }
  // One Enter to read the disk, the answers to its prompts ("<ESC>", "<ENTER>" or text typed),
  // then Esc to leave the dialog.
  void ReadOnceAnswering(const std::vector<std::string>& answers) {
    // The whole script is queued before the dialog starts, so answers must match the prompts one
    // for one. A prompt too many swallows the closing Esc and ends in KeysExhausted; a prompt too
    // few leaves keys behind for the Remaining checks to find.
    Key(keys::kEnter);
    for (const std::string& answer : answers) {
      // Only these two exact strings become special keys. Other text is typed as it stands with no
      // Enter after it, so a text field needs its own "<ENTER>" entry.
      if (answer == "<ESC>") Key(keys::kEsc);
      else if (answer == "<ENTER>") Key(keys::kEnter);
      else Type(answer);
    }
    Key(keys::kEsc);
    ReadDisksDialog();
  }
  // Names come in sibling order under the root, so comparing with a list checks the position of a
  // new volume as well as its presence.
  std::vector<std::string> VolumeNames() {
    std::vector<std::string> names;
    for (CatalogNode* v = catalog.root->child; v; v = v->next) names.push_back(v->Name());
    return names;
  }
  int VolumeCount() {
    int n = 0;
    for (CatalogNode* v = catalog.root->child; v; v = v->next) ++n;
    return n;
  }
  // Members of the fixture outlive the test body, so objects local to a test that build inside
  // disk are destroyed while its directory still exists.
  TempDir disk, home;
};

TEST_F(DialogTest, EnterAddsTheVolumeAndAutoNumberingAdvances) {
  settings.numberingMethod = kNumberingAuto;
  settings.nextDiskNumber = 7;
  Key(keys::kEnter);
  Key(keys::kEsc);
  ReadDisksDialog();
  CatalogNode* v = FindChild("WORK:", catalog.root);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->diskNumber, 7);
  EXPECT_EQ(settings.nextDiskNumber, 8);
  // The last volume read is remembered without the colon that the catalogue name carries.
  EXPECT_EQ(lastVolumeRead, "WORK");
  EXPECT_TRUE(catalog.changed);
  // The expected order puts a subdirectory's listing before that of the root.
  EXPECT_EQ(ListingPaths(v), (std::vector<std::string>{"WORK:\\DOCS", "WORK:"}));
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB") << "the directory the dialog opened with";
  EXPECT_EQ(Keys().Remaining(), 0u);
}

// Each case reads disk WORK into a catalogue that already holds WORK:, and answers the conflict in
// a different way. The comment "alpha" exists only in the old catalogue entry, so finding it
// afterwards shows that the entry was kept or its comment carried over.
TEST_F(DialogTest, ConflictAnswers) {
  const struct {
    const char* what;
    std::vector<std::string> script;  // after Enter; "<ESC>", "<ENTER>" or text
    std::vector<std::string> volumes;
    int commentsKept;  // A.TXT of the WORK: volume keeps "alpha": 1, loses it: 0, no WORK: -1
  } cases[] = {
      {"update", {"U"}, {"WORK:"}, 1},
      {"relabel", {"L", "other", "<ENTER>", "N"}, {"OTHER:", "WORK:"}, 1},
      {"renumber, then abandon the prompt shown again", {"N", "9", "<ENTER>", "<ESC>"}, {"WORK:"}, 1},
      {"abandon", {"<ESC>"}, {"WORK:"}, 1},
  };
  for (const auto& c : cases) {
    NewCatalog();
    CatalogNode* old = MakeVolume("WORK:", 1, {{"", {"A.TXT"}}}, true);
    FindChild("A.TXT", old->child)->SetComment("alpha");
    settings.numberingMethod = kNumberingManual;
    // The old volume also has number 1, yet the update case needs just one U: the duplicates
    // switch is left as it starts, and a shared number raises no prompt of its own.
    settings.nextDiskNumber = 1;
    ReadOnceAnswering(c.script);
    EXPECT_EQ(VolumeNames(), c.volumes) << c.what;
    CatalogNode* work = FindChild("WORK:", catalog.root);
    ASSERT_NE(work, nullptr) << c.what;
    EXPECT_EQ(FindChild("A.TXT", ListingOf(work, "WORK:"))->CommentText(), "alpha") << c.what;
    EXPECT_EQ(Keys().Remaining(), 0u) << c.what;
    EXPECT_EQ(lastVolumeRead, c.volumes.front() == "OTHER:" ? "OTHER" : "WORK") << c.what;
  }
}

// OLD.TXT is in the catalogue but not on the disk, while B.TXT and DOCS are only on the disk.
// After U the listing must match the disk, and A.TXT, present in both, must still have its
// comment.
TEST_F(DialogTest, UpdateReplacesTheOldVolumeWithTheNewReading) {
  CatalogNode* old = MakeVolume("WORK:", 0, {{"", {"A.TXT", "OLD.TXT"}}}, true);
  FindChild("A.TXT", old->child)->SetComment("alpha");
  Key(keys::kEnter);
  Type("U");
  Key(keys::kEsc);
  ReadDisksDialog();
  ASSERT_EQ(VolumeCount(), 1);
  CatalogNode* work = FindChild("WORK:", catalog.root);
  EXPECT_EQ(EntryNames(ListingOf(work, "WORK:")), (std::vector<std::string>{"A.TXT", "B.TXT", "DOCS"}));
  EXPECT_EQ(FindChild("A.TXT", ListingOf(work, "WORK:"))->CommentText(), "alpha");
}

// The labels differ here, so only the number can clash. A prompt is due when numbering is on and
// duplicates are not allowed; with numbering off, two volumes may both carry 0 even though the
// switch forbids duplicates.
TEST_F(DialogTest, NumberConflictsFollowTheDuplicatesSwitch) {
  const struct {
    uint8_t method;
    bool allowDuplicates;
    bool prompted;
  } cases[] = {{kNumberingManual, false, true},
               {kNumberingAuto, false, true},
               {kNumberingManual, true, false},
               {kNumberingOff, false, false}};
  for (const auto& c : cases) {
    NewCatalog();
    MakeVolume("OTHER:", 3, {}, true);
    settings.numberingMethod = c.method;
    settings.allowDuplicates = c.allowDuplicates;
    settings.nextDiskNumber = c.method == kNumberingOff ? 0 : 3;
    // Gives both volumes number 0, so the off case really has equal numbers and still must not
    // prompt.
    if (c.method == kNumberingOff) FindChild("OTHER:", catalog.root)->diskNumber = 0;
    Key(keys::kEnter);
    if (c.prompted) Type("U");  // keep the duplicate number
    Key(keys::kEsc);
    ReadDisksDialog();
    CatalogNode* work = FindChild("WORK:", catalog.root);
    ASSERT_NE(work, nullptr) << int(c.method) << c.allowDuplicates;
    EXPECT_EQ(work->diskNumber, c.method == kNumberingOff ? 0 : 3);
    EXPECT_EQ(Keys().Remaining(), 0u) << int(c.method) << c.allowDuplicates;
  }
}

// The text area runs from column 13 to 67, 55 cells, with the border at column 68. Each row is
// checked in three parts: the text, blanks up to column 67, and the border.
TEST_F(DialogTest, ConflictPromptsStayInsideTheFrame) {
  const std::string longName = "C:\\CATALOGS\\OF-THE-WHOLE-OFFICE\\DISKS1.CAT";
  const struct {
    const char* what;
    std::string fileName;
    std::vector<std::string> rows;  // rows 12 and 14 to 16 from column 13
    bool numberPrompt;               // answer the label prompt first, then look at the number prompt
  } cases[] = {
      {"label prompt",
       "DVLOG.CAT",
       {"Volume WORK: already exists.           ", "U: Update WORK: in DVLOG.CAT",
        "L: (re)Label diskette in drive A", "N: reNumber catalog entry 4."},
       false},
      {"label prompt, long catalogue name",
       longName,
       {"Volume WORK: already exists.           ",
        ("U: Update WORK: in " + longName).substr(0, 55), "L: (re)Label diskette in drive A",
        "N: reNumber catalog entry 4."},
       false},
      {"number prompt",
       "DVLOG.CAT",
       {"Disk # 4 already exists.           ", "U: Update Disk # 4, WORK: anyway.",
        "L: (re)Label diskette in drive A", "N: reNumber catalog entry 4."},
       true},
  };
  for (const auto& c : cases) {
    NewCatalog();
    catalog.fileName = c.fileName;
    MakeVolume("WORK:", 4, {}, true);
    settings.numberingMethod = kNumberingManual;
    settings.allowDuplicates = false;
    settings.nextDiskNumber = 4;
    Key(keys::kEnter);
    // U settles the clash of labels; as duplicates are forbidden and number 4 is taken, the number
    // prompt follows.
    if (c.numberPrompt) Type("U");
    // No key is left for the prompt, so the exception leaves it on the screen to be read.
    EXPECT_THROW(ReadDisksDialog(), KeysExhausted) << c.what;
    const int rows[] = {12, 14, 15, 16};
    for (int i = 0; i < 4; ++i) {
      const std::string& want = c.rows[i];
      EXPECT_EQ(ScreenText(13, rows[i], static_cast<int>(want.size())), want) << c.what << " row " << rows[i];
      EXPECT_EQ(ScreenText(13 + static_cast<int>(want.size()), rows[i], 55 - static_cast<int>(want.size())),
                std::string(55 - want.size(), ' '))
          << c.what << " row " << rows[i];
      EXPECT_EQ(ScreenText(68, rows[i], 1), "║") << c.what << ": the frame's right border, row " << rows[i];
    }
  }
}

// Accepting a duplicate 5 must hold for 5 only. If it silenced the check for 7 too, FRESH: would
// be added in the first case, the scripted Esc would close the dialog and one Esc would remain
// unread.
TEST_F(DialogTest, AKeptDuplicateNumberDoesNotHideTheNextOne) {
  // WORK: #5 is catalogued and Y: holds #7; the disk read is WORK again, as disk 5.
  const struct {
    const char* what;
    std::vector<std::string> script;  // after Enter; "<ESC>", "<ENTER>" or text
    std::vector<std::string> volumes;
  } cases[] = {
      {"keep 5, renumber to 7, relabel: the number prompt for 7, abandoned",
       {"N", "U", "N", "7", "<ENTER>", "L", "fresh", "<ENTER>", "N", "<ESC>"},
       {"WORK:", "Y:"}},
      {"keep 5, relabel: added with the kept number",
       {"N", "U", "L", "fresh", "<ENTER>", "N"},
       {"FRESH:", "WORK:", "Y:"}},
  };
  for (const auto& c : cases) {
    NewCatalog();
    MakeVolume("WORK:", 5, {}, true);
    MakeVolume("Y:", 7, {}, true);
    settings.numberingMethod = kNumberingManual;
    settings.allowDuplicates = false;
    settings.nextDiskNumber = 5;
    ReadOnceAnswering(c.script);
    EXPECT_EQ(VolumeNames(), c.volumes) << c.what;
    EXPECT_EQ(Keys().Remaining(), 0u) << c.what;
  }
}

// The automatic number advances only past a disk that was dealt with: abandoned at the conflict
// menu, it stays 7, whereas a successful read would make it 8.
TEST_F(DialogTest, AbandoningAConflictUnderAutoKeepsTheNumber) {
  MakeVolume("WORK:", 1, {}, true);
  settings.numberingMethod = kNumberingAuto;
  settings.nextDiskNumber = 7;
  Key(keys::kEnter);
  Key(keys::kEsc);  // the conflict menu
  Key(keys::kEsc);  // the dialog
  ReadDisksDialog();
  EXPECT_EQ(settings.nextDiskNumber, 7);
  EXPECT_EQ(VolumeCount(), 1);
  EXPECT_EQ(lastVolumeRead, "WORK") << "the label read, although the volume was abandoned";
  EXPECT_FALSE(catalog.changed);
}

// Up moves to the next letter and Down to the previous one, wrapping between Z and A. A drive that
// is not a letter steps as A would, so "?" goes to B. The target drive follows the current one.
TEST_F(DialogTest, DriveLettersWrapAround) {
  const struct {
    const char* from;
    KeyWord key;
    const char* to;
  } cases[] = {{"Z", keys::kUp, "A"}, {"A", keys::kDown, "Z"}, {"C", keys::kUp, "D"}, {"?", keys::kUp, "B"}};
  for (const auto& c : cases) {
    currentDrive = c.from;
    Key(c.key);
    Key(keys::kEsc);
    ReadDisksDialog();
    EXPECT_EQ(currentDrive, c.to) << c.from;
    EXPECT_EQ(settings.targetDrive, c.to) << c.from;
  }
}

TEST_F(DialogTest, TypedDigitsSetTheNextNumberUnderEveryMethod) {
  for (uint8_t method : {kNumberingOff, kNumberingManual, kNumberingAuto}) {
    settings.numberingMethod = method;
    // The first digit opens the number field, so the Enter that follows closes the field and does
    // not start a read.
    Type("12");
    Key(keys::kEnter);
    Key(keys::kEsc);
    ReadDisksDialog();
    EXPECT_EQ(settings.nextDiskNumber, 12) << int(method);
    EXPECT_EQ(VolumeCount(), 0) << "the Enter ended the number field";
  }
}

// Up cycles off, manual, auto and back to off. Entering manual sets the number to 1 and entering
// off sets it to 0, while auto keeps what it finds: 5 becomes 1, stays 1, then becomes 0.
TEST_F(DialogTest, MethodLoopSetsStartNumbers) {
  settings.nextDiskNumber = 5;
  Type("M");
  Key(keys::kUp);  // MAN: 1
  Key(keys::kUp);  // AUT: unchanged
  // The first Esc leaves the method loop, the second the dialog. Enter leaves the loop as well, as
  // the second half shows.
  Key(keys::kEsc);
  Key(keys::kEsc);
  ReadDisksDialog();
  EXPECT_EQ(settings.numberingMethod, kNumberingAuto);
  EXPECT_EQ(settings.nextDiskNumber, 1);
  Type("M");
  Key(keys::kUp);  // OFF: 0
  Key(keys::kEnter);
  Key(keys::kEsc);
  ReadDisksDialog();
  EXPECT_EQ(settings.numberingMethod, kNumberingOff);
  EXPECT_EQ(settings.nextDiskNumber, 0);
}

TEST_F(DialogTest, TheHintGoesWithTheFirstKeyAndSwitchesToggle) {
  // With no keys queued the dialog draws itself and stops at its first wait, so the hint is still
  // there.
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(11, 11, 57), "   To Assign A Number To The Disk Just Begin Typing It.  ");
  EXPECT_EQ(ScreenText(19, 3, 10), "Category: ");
  EXPECT_EQ(ScreenText(29, 9, 1), "A");
  Type("EIRN");
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(11, 11, 57), std::string(57, ' '));
  EXPECT_TRUE(settings.excludeOn && settings.includeOn && settings.archiveRead);
  EXPECT_FALSE(settings.allowDuplicates);
  EXPECT_EQ(ScreenText(38, 16, 23), " Notify of Duplicates  ");
  EXPECT_EQ(ScreenText(38, 19, 9), " Active  ");
}

TEST_F(DialogTest, APathTypedAsAVolume) {
  // The star opens a field for a path to be read as a volume of its own. The path is put in
  // capitals and becomes the volume name, and only what lies in that directory is listed.
  Type("*a:\\docs");
  Key(keys::kEnter);
  Key(keys::kEsc);
  ReadDisksDialog();
  CatalogNode* v = FindChild("A:\\DOCS:", catalog.root);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(ListingPaths(v), std::vector<std::string>{"A:\\DOCS:"});
  EXPECT_EQ(EntryNames(v->child), std::vector<std::string>{"C.TXT"});
  EXPECT_EQ(lastVolumeRead, "A:\\DOCS");
}

TEST_F(DialogTest, DisksThatGiveNoVolume) {
  // No label, and the label dialog left with Esc.
  std::filesystem::remove(disk / ".DVLABEL");
  Key(keys::kEnter);
  Key(keys::kEsc);
  Key(keys::kEsc);
  ReadDisksDialog();
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_EQ(lastVolumeRead, "<no label>");
  // A drive letter that is not mapped: the error box, nothing added, the number still advances.
  settings.numberingMethod = kNumberingAuto;
  settings.nextDiskNumber = 7;
  currentDrive = "Q";
  Key(keys::kEnter);
  Key(keys::kEnter);  // the error box
  Key(keys::kEsc);
  ReadDisksDialog();
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_EQ(settings.nextDiskNumber, 8);
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST_F(DialogTest, AnUnlabelledDiskGetsAGeneratedLabel) {
  std::filesystem::remove(disk / ".DVLABEL");
  Key(keys::kEnter);
  Key(keys::kEnter);  // empty field: generate
  Type("N");           // not written to the disk
  Key(keys::kEsc);
  ReadDisksDialog();
  EXPECT_NE(FindChild("DISK001:", catalog.root), nullptr);
  std::string label;
  // No label can be read from the disk afterwards, so DISK001 lives in the catalogue alone.
  EXPECT_FALSE(ReadDriveLabel('A', label));
}

TEST_F(DialogTest, HashRelabelsTheDiskOnly) {
  Type("#fresh");
  Key(keys::kEnter);
  Type("Y");
  Key(keys::kEsc);
  ReadDisksDialog();
  std::string label;
  ASSERT_TRUE(ReadDriveLabel('A', label));
  // Only the first five characters are compared, so what may follow the name in the label does not
  // matter.
  EXPECT_EQ(label.substr(0, 5), "FRESH");
  EXPECT_EQ(VolumeCount(), 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\SUB");
}

// A chain of directories named D2345678, levels deep below dir: host paths longer than the
// host's own limit, so it is made and removed one level at a time through handles.
class DeepChain {
 public:
  // Handle 0 is the starting directory and handle i is level i, each opened relative to the one
  // before, so no call is given a long path. One chain of 457 levels holds 458 handles open until
  // it is destroyed, which counts against the process limit.
  DeepChain(const std::filesystem::path& dir, int levels) {
    fds_.push_back(open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < levels; ++i) {
      mkdirat(fds_.back(), kName, 0755);
      fds_.push_back(openat(fds_.back(), kName, O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    int file = openat(fds_.back(), "DEEPEST.TXT", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    close(file);
  }
  ~DeepChain() {
    // The file goes first, because a directory must be empty to be removed.
    unlinkat(fds_.back(), "DEEPEST.TXT", 0);
    // Works from the deepest level upwards, removing each directory by name through its parent's
    // handle. Handle 0 is only closed, since the starting directory belongs to the caller.
    for (size_t i = fds_.size() - 1; i > 0; --i) {
      close(fds_[i]);
      unlinkat(fds_[i - 1], kName, AT_REMOVEDIR);
    }
    close(fds_[0]);
  }
  // The catalogue's form of the path, with no drive or volume name. Each level adds 9 characters,
  // a backslash and the 8 of kName, so 454 levels make 4086.
  static std::string Path(int levels) {
    std::string p;
    for (int i = 0; i < levels; ++i) p += std::string("\\") + kName;
    return p;
  }
  static constexpr const char* kName = "D2345678";

 private:
  std::vector<int> fds_;
};

TEST_F(DialogTest, WhatCouldNotBeListedIsToldInTheFrameUntilTheNextRead) {
  // A listing path holds 4096 characters, the volume's name included. Level 456 of the chain
  // (4104 characters below the root) fits behind no name and is never entered; behind WORK:
  // level 455 (4095) no longer fits either, level 454 (4086) does. The chain is one directory
  // not listed, level 455, with all below it.
  DeepChain chain(disk.Path(), 457);
  Key(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);  // the dialog waits, drawn again
  CatalogNode* v = FindChild("WORK:", catalog.root);
  ASSERT_NE(v, nullptr);
  size_t longest = 0;
  for (const std::string& p : ListingPaths(v)) longest = std::max(longest, p.size());
  // WORK: adds 5 characters to 4086, giving 4091, within the 4096 allowed; one level more would
  // need 4100.
  EXPECT_EQ(longest, 5 + DeepChain::Path(454).size());
  EXPECT_NE(FindByPath("WORK:" + DeepChain::Path(454)), nullptr);
  // The path shown is cut in its middle, to fit the row; the listing itself is whole.
  const std::string told = "Not listed: 1 directory, WORK:\\D234567...5678\\D2345678";
  ASSERT_EQ(told.size(), 54u);
  EXPECT_EQ(lastReadUnlisted, told);
  EXPECT_EQ(ScreenText(13, 14, 54), told);
  EXPECT_EQ(ScreenText(17, 13, 46), "Press <ENTER> To Begin Reading Source Diskette") << "nothing else moved";

  // Behind a label of eleven characters level 454 does not fit: the limit is the real name's.
  FreeSubtree(v);
  disk.Write(".DVLABEL", "ELEVENCHARS\n");
  Key(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  ASSERT_NE(FindChild("ELEVENCHARS:", catalog.root), nullptr);
  // The name with its colon takes 12 characters: level 453 needs 4089 and fits, level 454 needs
  // 4098 and does not.
  EXPECT_NE(FindByPath("ELEVENCHARS:" + DeepChain::Path(453)), nullptr);
  EXPECT_EQ(FindByPath("ELEVENCHARS:" + DeepChain::Path(454)), nullptr);
  EXPECT_EQ(lastReadUnlisted, "Not listed: 1 directory, ELEVENCHARS:\\...5678\\D2345678");

  // A second chain is a second directory not listed; the first met is named.
  FreeSubtree(FindChild("ELEVENCHARS:", catalog.root));
  std::filesystem::create_directory(disk / "OTHER");
  DeepChain other(disk / "OTHER", 457);
  Key(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  // The longer wording takes 33 of the 54 cells, leaving 21 for the path, so more of its middle is
  // cut than before.
  EXPECT_EQ(lastReadUnlisted, "Not listed: 2 directories, first ELEVENCHA...\\D2345678");
}

TEST_F(DialogTest, ADirectoryThatCannotBeEnteredIsToldAndTheNextReadClearsIt) {
  // The hook deletes DOCS just as the reader is about to enter it, after its name was already
  // found in the root.
  beforeEnterDirectory = [this](const std::string& name) {
    if (name == "DOCS") std::filesystem::remove_all(disk / "DOCS");
  };
  Key(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  // The hook must be gone before the second read, or it would delete the restored DOCS again.
  beforeEnterDirectory = nullptr;
  EXPECT_EQ(lastReadUnlisted, "Not listed: 1 directory, WORK:\\DOCS");
  EXPECT_EQ(ScreenText(13, 14, 35), "Not listed: 1 directory, WORK:\\DOCS");
  EXPECT_EQ(FindByPath("WORK:\\DOCS"), nullptr);

  disk.Write("DOCS/C.TXT", "c");
  Key(keys::kEnter);
  Type("U");  // the volume is there: update it
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(lastReadUnlisted, "");
  // The row is blank over its full 54 cells, so no tail of the earlier message remains.
  EXPECT_EQ(ScreenText(13, 14, 54), std::string(54, ' '));
  EXPECT_NE(FindByPath("WORK:\\DOCS"), nullptr);
}

}  // namespace

