// <SPACE>, vieW and O-sys with stand-in tools that record their argument vectors: what each
// tool is given, that names out of an archive run nothing and reach nothing outside the
// scratch directory, the failure texts, and the screen and directories put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/browse.h"
#include "browser/external_tools.h"
#include "browser/list_builders.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/files/dos_names.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "platform/run/run_command.h"
#include "platform/terminal/screen.h"
#include "tools_fixture.h"
#include "ui/screen_helpers.h"

namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

// The lines of the log whose first word is word.
std::vector<std::string> LinesOf(const std::string& log, const std::string& word) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.rfind(word + "|", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class ExternalToolsTest : public ToolsTest {
 protected:
  // The scratch directory the extraction ran in, from the log: inside C:\SCRATCH, and gone.
  void ExpectRanInAScratchDirectoryOfItsOwn() {
    const std::vector<std::string> extract = LinesOf(Log(), "extract");
    ASSERT_FALSE(extract.empty());
    const std::string cwd = extract[0].substr(8, extract[0].find('|', 8) - 8);
    EXPECT_EQ(fs::path(cwd).parent_path(), fs::canonical(dir_ / "SCRATCH"));
    EXPECT_FALSE(fs::exists(cwd));
  }
  void ExpectNothingLeftOrTouched() {
    EXPECT_EQ(Tree(), before_) << "the scratch directory, the disk and the canaries as they were";
    EXPECT_EQ(CurrentDirectory(), "C:\\WORK");
    EXPECT_EQ(fs::current_path(), fs::canonical(dir_ / "work"));
  }
};

TEST_F(ExternalToolsTest, APlainFileIsShownWhereItIs) {
  const std::string screen = TheScreen().DumpUtf8();
  ViewEntry("A:\\DOCS\\READ.ME");
  EXPECT_EQ(Log(), "view|" + Host("disk/DOCS/READ.ME") + "|read me first\n");
  ExpectNothingLeftOrTouched();
  EXPECT_EQ(TheScreen().DumpUtf8(), screen) << "the screen as it was";
  EXPECT_FALSE(TheScreen().Cursor().Visible());
}

TEST_F(ExternalToolsTest, AMemberIsExtractedShownAndErased) {
  ViewEntry("A:\\DOCS\\PACK.ZIP\\README.TXT");
  const std::vector<std::string> extract = LinesOf(Log(), "extract");
  ASSERT_EQ(extract.size(), 1u);
  EXPECT_EQ(extract[0].substr(extract[0].find('|', 8)), "|" + Host("disk/DOCS/PACK.ZIP") + "|README.TXT");
  const std::vector<std::string> view = LinesOf(Log(), "view");
  ASSERT_EQ(view.size(), 1u);
  EXPECT_NE(view[0].find("/README.TXT|copy of README.TXT"), std::string::npos) << view[0];
  ExpectRanInAScratchDirectoryOfItsOwn();
  ExpectNothingLeftOrTouched();
  EXPECT_EQ(dir_.Read("SCRATCH/README.TXT"), "the user's own README.TXT\n") << "never overwritten nor erased";
}

// Names out of an archive, and archive names, holding what a shell would act on reach the tools
// as one word each: nothing runs, nothing outside the scratch directory is made or erased.
TEST_F(ExternalToolsTest, MemberAndArchiveNamesRunNothingAndStayInTheScratchDirectory) {
  const struct {
    const char* archive;  // in A:\DOCS
    const char* member;
  } cases[] = {
      {"PACK.ZIP", "a b.txt"},        {"PACK.ZIP", "it's \"q\""},    {"PACK.ZIP", "x;touch INJ"},
      {"PACK.ZIP", "$(touch INJ)"},   {"PACK.ZIP", "`touch INJ`"},   {"PACK.ZIP", "|tee INJ"},
      {"PACK.ZIP", "-dX"},            {"PACK.ZIP", "--help"},        {"PACK.ZIP", "+!id"},
      {"A B;C.ZIP", "READ.ME"},       {"$(INJ).ZIP", "READ.ME"},     {"`INJ`.ZIP", "READ.ME"},
      {"-V.ZIP", "READ.ME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.member);
    dir_.Write("log.txt", "");
    const std::string member = c.member;
    const std::string name = std::string("A:\\DOCS\\") + c.archive + "\\" + member;
    // A member with "\" in its name is split there, as a drive splits a path.
    const std::string extracted = member.substr(member.rfind('\\') == std::string::npos ? 0 : member.rfind('\\') + 1);
    ViewEntry(name);
    const std::vector<std::string> extract = LinesOf(Log(), "extract");
    ASSERT_EQ(extract.size(), 1u);
    EXPECT_EQ(extract[0].substr(extract[0].find('|', 8) + 1).substr(Host("disk/DOCS/").size()),
              std::string(c.archive) + "|" + member)
        << "the archive as the host file, the member as it stands";
    const std::vector<std::string> view = LinesOf(Log(), "view");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_NE(view[0].find("|copy of " + member), std::string::npos) << view[0];
    ExpectRanInAScratchDirectoryOfItsOwn();
    ExpectNothingLeftOrTouched();
    for (auto it = fs::recursive_directory_iterator(dir_.Path()); it != fs::recursive_directory_iterator(); ++it)
      EXPECT_EQ(it->path().filename().string().find("INJ"), std::string::npos) << it->path();
  }
}

// A member whose name leads out of the directory it is extracted to is never shown nor erased:
// it counts as not extracted, with the advice to check the utilities.
TEST_F(ExternalToolsTest, AMemberLeadingOutOfTheScratchDirectoryIsNeitherShownNorErased) {
  for (const char* member : {"../CANARY", "../../CANARY", "..", "/etc/passwd", "docs/../../x", "C:CANARY"}) {
    SCOPED_TRACE(member);
    dir_.Write("log.txt", "");
    Press({keys::kEnter, keys::kEnter});  // the I/O error box, the advice
    ViewEntry(std::string("A:\\DOCS\\PACK.ZIP\\") + member);
    EXPECT_EQ(Keys().Remaining(), 0u);
    EXPECT_EQ(LinesOf(Log(), "extract").size(), 1u) << "the utility is asked, and extracts nothing out there";
    EXPECT_TRUE(LinesOf(Log(), "view").empty());
    ExpectNothingLeftOrTouched();
  }
}

TEST_F(ExternalToolsTest, AMissingViewerGivesItsStatusAndTheBrowserGoesOn) {
  settings.viewerPath = "NOSUCH.EXE";
  Entry(Listing(Volume("WORK:"), "WORK:\\DOCS"), "READ.ME");
  Entry(catalog.root->child->child, "SECOND.TXT");
  NodeList& list = ListOf({catalog.root->child->child->child, catalog.root->child->child->child->next});
  Type(" a");
  Press({keys::kEnter});
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "2");
  EXPECT_EQ(Trimmed(ScreenText(2, 23, 78)), "Correct And Press Any Key To Continue Operation");
  EXPECT_EQ(ScreenText(1, 3, 23), std::string(23, ' ')) << "over a cleared window";

  // The box's key, one more, and the level goes on as it was.
  Type(" a");
  Press({keys::kEnter, keys::kEnter, keys::kEnter, keys::kDown});
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  EXPECT_EQ(BarRow(), 2);
  EXPECT_EQ(ScreenText(2, 3, 20), "    1. READ.ME      ");
  EXPECT_EQ(ScreenText(3, 20, 34), std::string(34, ' '));
  ExpectNothingLeftOrTouched();
}

TEST_F(ExternalToolsTest, AMissingExtractorGivesTheFileErrorAndTheAdvice) {
  settings.zipPath = "NOSUCH.EXE";
  RunUntilKeysEnd([] { ViewEntry("A:\\DOCS\\PACK.ZIP\\README.TXT"); });
  EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "FILE NOT FOUND");
  EXPECT_EQ(Trimmed(ScreenText(2, 23, 78)), "Press Any Key To Continue");
  EXPECT_NE(LinesOf(Log(), "view")[0].find("|missing"), std::string::npos) << "the viewer found nothing";

  Press({keys::kEnter});
  RunUntilKeysEnd([] { ViewEntry("A:\\DOCS\\PACK.ZIP\\README.TXT"); });
  EXPECT_EQ(ScreenText(13, 13, 56), "Make Sure Your Path and File Names of Your Utilities are");
  EXPECT_EQ(ScreenText(13, 14, 56), "correct and that the file you want to read is correct.  ");
  EXPECT_EQ(ScreenAttr(13, 13), 15);
  EXPECT_EQ(ScreenText(1, 16, 80), std::string(27, ' ') + "PRESS ANY KEY TO CONTINUE" + std::string(28, ' '));
  EXPECT_FALSE(TheScreen().Cursor().Visible());

  const std::string before = TheScreen().DumpUtf8();
  Press({keys::kEnter, keys::kEnter});
  ViewEntry("A:\\DOCS\\PACK.ZIP\\README.TXT");
  EXPECT_EQ(TheScreen().DumpUtf8(), before);
  EXPECT_EQ(IoResult(), 0) << "nothing left pending";
  ExpectNothingLeftOrTouched();
}

// The archive file itself has no archive above it: nothing is extracted, the file is shown.
TEST_F(ExternalToolsTest, TheArchiveFileItselfIsShownAsAFile) {
  ViewEntry("A:\\DOCS\\PACK.ZIP");
  EXPECT_TRUE(LinesOf(Log(), "extract").empty());
  EXPECT_EQ(Log(), "view|" + Host("disk/DOCS/PACK.ZIP") + "|not really a zip");
  ExpectNothingLeftOrTouched();
}

TEST_F(ExternalToolsTest, ASpaceOnAnEntryNamesItsFileOnTheChosenDrive) {
  dir_.Write("disk/UTIL/SUB/TOOL.DOC", "a path volume's file\n");
  Entry(Listing(Volume("WORK:"), "WORK:\\DOCS\\PACK.ZIP"), "README.TXT");
  Entry(Listing(Volume("C:\\UTIL:"), "C:\\UTIL:\\SUB"), "TOOL.DOC");
  NodeList& list = ListOf({catalog.root->child->child->child, catalog.root->child->next->child->child});
  const bool workFirst = list[1]->Name() == "README.TXT";
  Type(" a");
  Press({keys::kEnter, keys::kDown});
  Type(" a");
  Press({keys::kEnter});
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  EXPECT_EQ(settings.targetDrive, "A");
  const std::vector<std::string> view = LinesOf(Log(), "view");
  ASSERT_EQ(view.size(), 2u);
  const std::string member = workFirst ? view[0] : view[1];
  const std::string file = workFirst ? view[1] : view[0];
  EXPECT_NE(member.find("|copy of README.TXT"), std::string::npos);
  EXPECT_EQ(file, "view|" + Host("disk/UTIL/SUB/TOOL.DOC") + "|a path volume's file");
  EXPECT_EQ(LinesOf(Log(), "extract")[0].substr(LinesOf(Log(), "extract")[0].find('|', 8)),
            "|" + Host("disk/DOCS/PACK.ZIP") + "|README.TXT");

  // Esc at the drive prompt runs nothing and closes the level.
  dir_.Write("log.txt", "");
  Type(" ");
  Press({keys::kEsc});
  BrowseList(list, 1, 1);
  EXPECT_EQ(Log(), "");
}

// Entries whose DOS names now belong to other files (each came when its name was alone, and a
// twin in another case took the name since) are shown, listed and extracted from by the real
// names the catalogue keeps for them and for the directory they are in.
TEST_F(ExternalToolsTest, SpaceAndVieWFindTheFilesOfTheEntriesByTheirRealNames) {
  dir_.Write("disk/My Packs/syslinux", "the entry's file\n");
  dir_.Write("disk/My Packs/SYSLINUX", "another file\n");
  dir_.Write("disk/My Packs/pack.zip", "the entry's zip");
  dir_.Write("disk/My Packs/PACK.ZIP", "another zip");
  const std::string packs = DosNameFor("My Packs");
  CatalogNode* volume = Volume("WORK:");
  real_names::Set(Entry(Listing(volume, "WORK:"), packs, 0x10, -1), "My Packs");
  CatalogNode* listing = Listing(volume, "WORK:\\" + packs);
  CatalogNode* file = Entry(listing, "SYSLINUX");
  real_names::Set(file, "syslinux");
  CatalogNode* pack = Entry(listing, "PACK.ZIP");
  real_names::Set(pack, "pack.zip");
  CatalogNode* member = Entry(Listing(volume, "WORK:\\" + packs + "\\PACK.ZIP"), "README.TXT");
  NodeList& list = ListOf({file, member, pack});
  Type(" a");
  Press({keys::kEnter, keys::kDown});
  Type(" a");
  Press({keys::kEnter, keys::kDown});
  Type("wa");
  Press({keys::kEnter});
  RunUntilKeysEnd([&] { BrowseList(list, 1, 1); });
  const std::string zip = Host("disk/My Packs/pack.zip");
  const std::vector<std::string> view = LinesOf(Log(), "view");
  ASSERT_EQ(view.size(), 3u) << Log();
  EXPECT_EQ(view[0], "view|" + Host("disk/My Packs/syslinux") + "|the entry's file");
  EXPECT_NE(view[1].find("|copy of README.TXT"), std::string::npos) << view[1];
  EXPECT_NE(view[2].find("/DVTVIEW.TXT|listing of " + zip), std::string::npos) << view[2];
  const std::vector<std::string> extract = LinesOf(Log(), "extract");
  ASSERT_EQ(extract.size(), 2u);
  EXPECT_EQ(extract[0].substr(extract[0].find('|', 8)), "|" + zip + "|README.TXT");
  EXPECT_EQ(extract[1].substr(extract[1].find('|', 8)), "|-V|" + zip);
}

TEST_F(ExternalToolsTest, VieWListsAnArchiveIntoTheListingFileAndShowsIt) {
  const std::string screen = TheScreen().DumpUtf8();
  ListArchive("A:\\DOCS\\PACK.ZIP", true);
  const std::vector<std::string> extract = LinesOf(Log(), "extract");
  ASSERT_EQ(extract.size(), 1u);
  EXPECT_EQ(extract[0].substr(extract[0].find('|', 8)), "|-V|" + Host("disk/DOCS/PACK.ZIP"));
  const std::vector<std::string> view = LinesOf(Log(), "view");
  ASSERT_EQ(view.size(), 1u);
  EXPECT_NE(view[0].find("/DVTVIEW.TXT|listing of " + Host("disk/DOCS/PACK.ZIP")), std::string::npos) << view[0];
  ExpectRanInAScratchDirectoryOfItsOwn();
  ExpectNothingLeftOrTouched();
  EXPECT_EQ(dir_.Read("SCRATCH/DVTVIEW.TXT"), "the user's own listing\n");
  EXPECT_EQ(TheScreen().DumpUtf8(), screen);

  // Not an archive: the box, and nothing run.
  for (const char* name : {"A:\\DOCS\\PACK.ZIP\\README.TXT", "A:\\DOCS\\PACK.ZIP.BAK", "A:\\DOCS\\READ.ME"}) {
    SCOPED_TRACE(name);
    dir_.Write("log.txt", "");
    RunUntilKeysEnd([&] { ListArchive(name, false); });
    EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "FILE IS NOT AN ARCHIVE OR FILE NOT FOUND");
    EXPECT_EQ(Log(), "");
    Press({keys::kEnter});
    ListArchive(name, false);
    ExpectNothingLeftOrTouched();
  }

  // A lister that is not there says so instead of showing an empty listing, in the menu
  // frame the screen had, as the notices of <SPACE> stand.
  settings.zipPath = "NOSUCH.EXE";
  dir_.Write("log.txt", "");
  TheScreen().WriteString(1, 21, "the frame's top", 0x07);
  TheScreen().WriteString(1, 24, "the frame's bottom", 0x07);
  RunUntilKeysEnd([] { ListArchive("A:\\DOCS\\PACK.ZIP", false); });
  EXPECT_EQ(Trimmed(ScreenText(2, 22, 78)), "2");
  EXPECT_EQ(ScreenText(1, 21, 15), "the frame's top");
  EXPECT_EQ(ScreenText(1, 24, 18), "the frame's bottom");
  EXPECT_EQ(Log(), "");
  Press({keys::kEnter});
  ListArchive("A:\\DOCS\\PACK.ZIP", false);
  ExpectNothingLeftOrTouched();
}

TEST_F(ExternalToolsTest, NothingRunsWithoutHeapToSaveTheScreen) {
  HeapSetBudget(80 * 25 * 2);
  ViewEntry("A:\\DOCS\\READ.ME");
  ListArchive("A:\\DOCS\\PACK.ZIP", true);
  EXPECT_EQ(Log(), "");
  HeapSetBudget(80 * 25 * 2 + 1);
  ViewEntry("A:\\DOCS\\READ.ME");
  EXPECT_FALSE(Log().empty());
}

// The shell's prompt carries the program's name in PROMPT and in PS1, the prompt a Linux
// shell shows; the screen comes back as it was.
TEST_F(ExternalToolsTest, OSysOpensAShellWithAMarkedPrompt) {
  Script("bin/fakeshell", "printf 'PROMPT=%s|PS1=%s\\n' \"$PROMPT\" \"$PS1\" >> " + LogPath());
  setenv("COMSPEC", "fakeshell", 1);
  setenv("PS1", "$ ", 1);
  const struct {
    const char* prompt;  // nullptr: not set
    const char* log;
  } cases[] = {
      {"$p$g", "PROMPT=$p$g[Dorvane] |PS1=$ [Dorvane] \n"},
      {nullptr, "PROMPT=[Dorvane] |PS1=$ [Dorvane] \n"},
  };
  for (const auto& c : cases) {
    dir_.Write("log.txt", "");
    if (c.prompt) setenv("PROMPT", c.prompt, 1);
    else unsetenv("PROMPT");
    const std::string screen = TheScreen().DumpUtf8();
    const int64_t heap = HeapFree();
    DosShell();
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(TheScreen().DumpUtf8(), screen);
    EXPECT_FALSE(TheScreen().Cursor().Visible());
    EXPECT_EQ(HeapFree(), heap);
    EXPECT_EQ(EnvironmentValue("PROMPT"), c.prompt ? c.prompt : "") << "the program's own is unchanged";
  }

  // The shell's copy of the environment is charged to the heap: with too little, no shell.
  dir_.Write("log.txt", "");
  HeapSetBudget(80 * 25 * 2 + 1 + 30);
  const std::string screen = TheScreen().DumpUtf8();
  DosShell();
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TheScreen().DumpUtf8(), screen);
  HeapSetBudget(1000000);
  EXPECT_EQ(RunWithPrompt("[Dorvane] "), 0);
  // PROMPT is not set: the copy grows by the whole new prompt.
  HeapSetBudget(static_cast<int64_t>(EnvironmentBytes()) + 31 + 10);
  EXPECT_EQ(RunWithPrompt("[Dorvane] "), 0) << "exactly enough for the copy and the longer prompt";
  HeapSetBudget(static_cast<int64_t>(EnvironmentBytes()) + 31 + 10);
  EXPECT_EQ(RunWithPrompt("[Dorvane]  "), -6);
}

TEST(WriteCentred, TextStandsInTheMiddleOfTheRow) {
  FreshPlatform();
  const struct {
    const char* text;
    int column;
  } cases[] = {{"PRESS ANY KEY TO CONTINUE", 28}, {"AB", 40}, {"ABC", 39}, {"", 41}};
  for (const auto& c : cases) {
    TheScreen().WriteString(1, 16, std::string(80, 'x'), 7);
    TextAttr = 0x1E;
    WriteCentred(16, c.text);
    const std::string text = c.text;
    EXPECT_EQ(ScreenText(1, 16, 80),
              std::string(c.column - 1, ' ') + text + std::string(80 - (c.column - 1) - text.size(), ' '))
        << c.text;
    EXPECT_EQ(ScreenAttr(80, 16), 0x1E);
  }
}

}  // namespace
