// <SPACE> and vieW on the archives of today: no utility runs; the library copies the one
// member into a scratch directory of its own for the viewer, or lists the archive into the
// listing file; only a file of the member's own bytes is ever shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/external_tools.h"
#include "browser/library_members.h"
#include "platform/files/dos_names.h"
#include "platform/files/io_result.h"
#include "platform/terminal/screen.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

class LibraryToolsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    dir_.Write("src/readme.txt", "hello world\n");
    dir_.Write("src/docs/Long Name File.text", std::string(300, 'x'));
    fs::create_symlink("readme.txt", dir_ / "src/link");
    // The tools' own PATH is the sandbox's: 7z is looked for where the system keeps it.
    if (std::system(("cd '" + Host("src") + "' && PATH=/usr/local/bin:/usr/bin:/bin 7z a -bd -snl ../disk/DOCS/T.7Z . "
                     ">/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "7z is not installed";
    dir_.Write("disk/DOCS/TEXT.7Z", "not an archive\n");
    fs::remove_all(dir_ / "src");
    before_ = Tree();

    // The catalogue as the scan makes it of T.7Z in A:\DOCS.
    CatalogNode* volume = Volume("WORK:");
    archive_ = Entry(Listing(volume, "WORK:\\DOCS"), "T.7Z");
    Entry(catalog.root->child->child, "TEXT.7Z");
    CatalogNode* top = Listing(volume, "WORK:\\DOCS\\T.7Z");
    readme_ = Entry(top, "README.TXT");
    link_ = Entry(top, "LINK", 0x04);
    folder_ = Entry(top, "DOCS", 0x10, -1);
    longName_ = Entry(Listing(volume, "WORK:\\DOCS\\T.7Z\\DOCS"), DosAliasFor("Long Name File.text", 1));
  }

  // <SPACE> on the entry, on drive A.
  void View(CatalogNode* entry) {
    LibraryMemberPlace place;
    ASSERT_TRUE(FindLibraryMember(*entry, "A", place));
    EXPECT_EQ(place.archive, "A:\\DOCS\\T.7Z");
    ViewLibraryMember(place);
  }

  void ExpectNothingLeftOrTouched() {
    EXPECT_EQ(Tree(), before_) << "the scratch directory, the disk and the canaries as they were";
    EXPECT_EQ(CurrentDirectory(), "C:\\WORK");
    EXPECT_EQ(IoResult(), 0) << "nothing left pending";
  }

  CatalogNode* archive_ = nullptr;
  CatalogNode* readme_ = nullptr;
  CatalogNode* link_ = nullptr;
  CatalogNode* folder_ = nullptr;
  CatalogNode* longName_ = nullptr;
};

TEST_F(LibraryToolsTest, AMemberIsCopiedOutShownAndErasedWithoutAUtility) {
  for (CatalogNode* entry : {readme_, longName_}) {
    SCOPED_TRACE(entry->Name());
    dir_.Write("log.txt", "");
    const std::string screen = TheScreen().DumpUtf8();
    View(entry);
    const std::string log = Log();
    EXPECT_EQ(log.find("extract|"), std::string::npos) << "no utility: " << log;
    const std::string shown = entry == readme_ ? "hello world\n" : std::string(300, 'x');
    EXPECT_NE(log.find("/" + entry->Name() + "|" + shown), std::string::npos) << log;
    EXPECT_EQ(log.find(Host("SCRATCH") + "/" + entry->Name()), std::string::npos) << "in a directory of its own";
    ExpectNothingLeftOrTouched();
    EXPECT_EQ(TheScreen().DumpUtf8(), screen);
  }
}

// A link or a folder is no file of its own bytes: "File not found", with the advice, and
// nothing shown; so is a member the archive no longer holds.
TEST_F(LibraryToolsTest, OnlyAFileOfTheMembersOwnBytesIsShown) {
  CatalogNode* gone = Entry(readme_->parent, "GONE.TXT");
  for (CatalogNode* entry : {link_, folder_, gone}) {
    SCOPED_TRACE(entry->Name());
    dir_.Write("log.txt", "");
    RunUntilKeysEnd([&] { View(entry); });
    EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "FILE NOT FOUND");
    Press({keys::kEnter});
    RunUntilKeysEnd([&] { View(entry); });
    EXPECT_EQ(ScreenText(13, 13, 56), "Make Sure Your Path and File Names of Your Utilities are");
    Press({keys::kEnter, keys::kEnter});
    View(entry);
    EXPECT_EQ(Log(), "") << "nothing run";
    ExpectNothingLeftOrTouched();
  }
}

// The whole road: the drive prompt, then the member; and the archive file itself, which is shown
// as the file it is.
TEST_F(LibraryToolsTest, SpaceInTheBrowserReachesTheMemberOnTheChosenDrive) {
  NodeList& list = ListOf({readme_, archive_});
  Type(" a");
  Press({keys::kEnter, keys::kDown});
  Type(" a");
  Press({keys::kEnter});
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  const std::string log = Log();
  EXPECT_NE(log.find("/README.TXT|hello world\n"), std::string::npos) << log;
  EXPECT_NE(log.find("view|" + Host("disk/DOCS/T.7Z") + "|"), std::string::npos) << log;
  ExpectNothingLeftOrTouched();
}

TEST_F(LibraryToolsTest, VieWListsTheArchiveThroughTheLibrary) {
  const std::string screen = TheScreen().DumpUtf8();
  ListArchive("A:\\DOCS\\T.7Z", false);
  const std::string log = Log();
  EXPECT_EQ(log.find("extract|"), std::string::npos) << "no utility: " << log;
  ASSERT_NE(log.find("/DVTVIEW.TXT|Archive: A:\\DOCS\\T.7Z\n"), std::string::npos) << log;
  for (const char* line : {"  readme.txt\n", "  docs/Long Name File.text\n", "  link -> readme.txt\n",
                           "<DIR>  docs/\n", "3 files, 1 folder\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
  EXPECT_NE(log.find("          12  readme.txt\n"), std::string::npos) << "its size";
  ExpectNothingLeftOrTouched();
  EXPECT_EQ(dir_.Read("SCRATCH/DVTVIEW.TXT"), "the user's own listing\n");
  EXPECT_EQ(TheScreen().DumpUtf8(), screen);

  // A file of the kind that is no archive, and one that is not there: the box, nothing shown.
  for (const char* name : {"A:\\DOCS\\TEXT.7Z", "A:\\DOCS\\NONE.7Z"}) {
    SCOPED_TRACE(name);
    dir_.Write("log.txt", "");
    RunUntilKeysEnd([&] { ListArchive(name, false); });
    EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "FILE IS NOT AN ARCHIVE OR FILE NOT FOUND");
    Press({keys::kEnter});
    ListArchive(name, false);
    EXPECT_EQ(Log(), "");
    ExpectNothingLeftOrTouched();
  }
}

// An entry of a directory named as an archive, and one of an archive of the old kinds, lies in
// no archive of today: <SPACE> goes the old way.
TEST_F(LibraryToolsTest, OnlyEntriesOfAnArchiveOfTodayGoThroughTheLibrary) {
  CatalogNode* volume = catalog.root->child;
  Entry(Listing(volume, "WORK:"), "OLD.TAR", 0x10, -1);
  CatalogNode* inFolder = Entry(Listing(volume, "WORK:\\OLD.TAR"), "A.TXT");
  Entry(archive_->parent, "PACK.ZIP");
  CatalogNode* inZip = Entry(Listing(volume, "WORK:\\DOCS\\PACK.ZIP"), "README.TXT");
  LibraryMemberPlace place;
  EXPECT_FALSE(FindLibraryMember(*inFolder, "A", place));
  EXPECT_FALSE(FindLibraryMember(*inZip, "A", place));
  EXPECT_FALSE(FindLibraryMember(*archive_, "A", place)) << "the archive file itself";
  ASSERT_TRUE(FindLibraryMember(*longName_, "B", place));
  EXPECT_EQ(place.archive, "B:\\DOCS\\T.7Z");
  EXPECT_EQ(place.inside, (std::vector<std::string>{"DOCS", longName_->Name()}));
}

}  // namespace
