// The catalogue report as written: pages and their headers, continuation lines, the summary and
// its form feed, to the list file and to the printer, and how it ends on Esc and on failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/catalog_report.h"
#include "report/printer_output.h"
#include "report/report_lines.h"
#include "report_fixture.h"

namespace {

constexpr const char* kFormFeedLine = "\f";

class CatalogReportTest : public ReportTest {
 protected:
  // The report of list_ into the list file REPORT.LST; what the file holds.
  std::string ToListFile() {
    ReportToFile = true;
    settings.listFile = "REPORT.LST";
    PrintReport(list_);
    EXPECT_FALSE(ReportToFile);
    return dir_.Read("REPORT.LST");
  }
  // The files of the directory, so a test can see no scratch file was left.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The pages of a report: its lines cut at each form feed line.
std::vector<std::vector<std::string>> Pages(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : SplitLines(text)) {
    if (line == kFormFeedLine) pages.emplace_back();
    else pages.back().push_back(line);
  }
  return pages;
}

TEST_F(CatalogReportTest, PagesHoldExactlyLinesPerPageAndRepeatTheirHeader) {
  settings.printSummary = false;
  ManyFiles(130);
  const auto pages = Pages(ToListFile());
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), 60u);
  EXPECT_EQ(pages[1].size(), 60u);
  EXPECT_EQ(pages[2].size(), 4u + 130 - 2 * 56);
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::string label = "Page  " + std::to_string(p + 1);
    EXPECT_EQ(pages[p][0].substr(80 - label.size()), label);
    EXPECT_EQ(pages[p][0].find("CATALOG LIST of DVLOG.CAT          DATE: " + TodayText()), 0u);
    EXPECT_EQ(pages[p][1], " ");
    EXPECT_EQ(pages[p][3], std::string(80, '-'));
    EXPECT_EQ(pages[p][4].substr(0, 13), p == 0 ? "    F0001.TXT" : p == 1 ? "    F0057.TXT" : "    F0113.TXT");
  }
}

TEST_F(CatalogReportTest, TheSummaryStartsANewPageWhenFewerThan13LinesAreLeft) {
  LayoutEntry(settings.printLayout, kLinesPerPageEntry).printWidth = 20;
  struct Case {
    int files;
    bool formFeed;
  };
  // With k entries the page holds 4 + k lines; 4 + k + 13 > 20 from k = 4 on.
  for (const Case c : {Case{3, false}, Case{4, true}, Case{16, true}}) {
    ManyFiles(c.files);
    summaryCounters = {};
    const std::vector<std::string> lines = SplitLines(ToListFile());
    const size_t header = 4 + static_cast<size_t>(c.files);
    ASSERT_EQ(lines.size(), header + (c.formFeed ? 1 : 0) + 14) << c.files << " files";
    EXPECT_EQ(lines[header] == kFormFeedLine, c.formFeed) << c.files << " files";
    const size_t summary = header + (c.formFeed ? 1 : 0);
    EXPECT_EQ(lines[summary], "");
    EXPECT_EQ(lines[summary + 1], std::string(80, '-'));
    EXPECT_EQ(lines[summary + 3], "  Summary of catalogue name: DVLOG.CAT");
    EXPECT_EQ(lines[summary + 5], "     Total files: " + PadLeft(std::to_string(c.files), 6));
  }
}

TEST_F(CatalogReportTest, TheSummaryCountsTheListByKind) {
  FillList(list_, {File("PACK.ZIP", 1, 0), File("A.ZIP.ARC", 1, 0), File("OLD.ARJ", 1, 0),
                   AddNode(root_, "DOCS", 16, -1, 0), AddNode(root_, "RO.EXE", 33, 1, 0), File("READ.ME", 1, 0)});
  const std::vector<std::string> lines = SplitLines(ToListFile());
  const std::vector<std::string> summary(lines.end() - 14, lines.end());
  const std::vector<std::string> expected = {"",
                                             std::string(80, '-'),
                                             "",
                                             "  Summary of catalogue name: DVLOG.CAT",
                                             "",
                                             "     Total files:      4",
                                             "     Directories:      1",
                                             "",
                                             "       ZIP files:      2",
                                             "       ARC files:      0",
                                             "       LZH files:      0",
                                             "       PAK files:      0",
                                             "       ZOO files:      0",
                                             "       ARJ files:      1"};
  EXPECT_EQ(summary, expected);
}

// The archives of today have no line of their own: they, and the members and folders inside
// them, count where files and directories count (a ZIP member inside one as a ZIP file).
TEST_F(CatalogReportTest, TheArchivesOfTodayCountAsFilesAndAddNoLine) {
  FillList(list_, {File("T.7Z", 1, 0), File("T.TGZ", 1, 0), File("TA1B2C~1.GZ", 1, 0), File("CD.ISO", 1, 0),
                   AddNode(root_, "DOCS", 16, -1, 0), File("README.TXT", 1, 0), File("INNER.ZIP", 1, 0),
                   AddNode(root_, "LINK", 4, 0, 0)});
  const std::vector<std::string> lines = SplitLines(ToListFile());
  const std::vector<std::string> summary(lines.end() - 14, lines.end());
  const std::vector<std::string> expected = {"",
                                             std::string(80, '-'),
                                             "",
                                             "  Summary of catalogue name: DVLOG.CAT",
                                             "",
                                             "     Total files:      6",
                                             "     Directories:      1",
                                             "",
                                             "       ZIP files:      1",
                                             "       ARC files:      0",
                                             "       LZH files:      0",
                                             "       PAK files:      0",
                                             "       ZOO files:      0",
                                             "       ARJ files:      0"};
  EXPECT_EQ(summary, expected);
  EXPECT_EQ(lines[lines.size() - 15].find("Summary"), std::string::npos) << "fourteen lines, as ever";
}

TEST_F(CatalogReportTest, LongCommentsGoOnInContinuationLinesThatStartNoPage) {
  settings.printSummary = false;
  LayoutEntry(settings.printLayout, kCommentField).printWidth = 30;
  LayoutEntry(settings.printLayout, kLinesPerPageEntry).printWidth = 6;
  const std::string comment = std::string(30, 'a') + std::string(30, 'b') + std::string(20, 'c');
  FillList(list_, {File("A.TXT", 1, Stamp(1992, 5, 7)), File("LONG.TXT", 2, Stamp(1992, 5, 7), comment.c_str()),
                   File("Z.TXT", 3, Stamp(1992, 5, 7))});
  const std::vector<std::string> lines = SplitLines(ToListFile());
  ASSERT_EQ(lines.size(), 4u + 2 + 2 + 1 + 4 + 1);
  EXPECT_EQ(lines[5].substr(0, 12), "    LONG.TXT");
  EXPECT_EQ(lines[5].substr(39, 30), std::string(30, 'a'));
  EXPECT_EQ(lines[6], std::string(39, ' ') + std::string(30, 'b'));
  EXPECT_EQ(lines[7], std::string(39, ' ') + std::string(20, 'c') + std::string(10, ' '));
  // Six lines a page, but the continuation lines ran on: the next entry starts page 2.
  EXPECT_EQ(lines[8], kFormFeedLine);
  EXPECT_EQ(lines[13].substr(0, 9), "    Z.TXT");
  EXPECT_EQ(settings.printLayout[3].printWidth, 30);
}

TEST_F(CatalogReportTest, AnEmptyListHasNoHeader) {
  FillList(list_, {});
  EXPECT_EQ(SplitLines(ToListFile()).front(), kFormFeedLine);
  EXPECT_EQ(SplitLines(ToListFile()).size(), 15u);
  settings.printSummary = false;
  EXPECT_EQ(ToListFile(), "");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "REPORT.LST"));

  // The printer gets the set-up string, the summary after its form feed line, a form feed.
  settings.printSummary = true;
  settings.printerSetup[0] = 2;
  settings.printerSetup[1] = 27;
  settings.printerSetup[2] = 'E';
  PrintReport(list_);
  const std::string printed = Printed();
  EXPECT_EQ(printed.substr(0, 5), "\x1b" "E\f\r\n");
  EXPECT_EQ(printed.substr(printed.size() - 1), "\f");
  EXPECT_NE(printed.find("       ARJ files:      0\r\n\f"), std::string::npos);
}

TEST_F(CatalogReportTest, WidthsPrintedAreCutAndStoredBack) {
  settings.printSummary = false;
  LayoutEntry(settings.printLayout, kCommentField).printWidth = 120;
  LayoutEntry(settings.printLayout, kCategoryField) = {' ', 0, 99};
  FillList(list_, {File("A.TXT", 1, 0)});
  const std::vector<std::string> lines = SplitLines(ToListFile());
  EXPECT_EQ(LayoutEntry(settings.printLayout, kCommentField).printWidth, 80);
  EXPECT_EQ(LayoutEntry(settings.printLayout, kCategoryField).printWidth, 99);
  EXPECT_EQ(lines[0].size(), 120u);
}

TEST_F(CatalogReportTest, EscEndsTheReportKeepingWhatWasWrittenAndOtherKeysAreSwallowed) {
  settings.printSummary = false;
  ManyFiles(10);
  Keys().Add(LetterKey('x'), true);
  Keys().Add(LetterKey('y'), true);
  Keys().Add(keys::kEsc, true);
  const std::vector<std::string> lines = SplitLines(ToListFile());
  // The title, the blank line and the headings went out; Esc was seen after the third key.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(Keys().Remaining(), 0u);
}

TEST_F(CatalogReportTest, AListFileThatCannotBeCreatedIsShownAndNothingIsWritten) {
  ManyFiles(3);
  Keys().Add(keys::kEnter);
  ReportToFile = true;
  settings.listFile = "NOSUCH\\REPORT.LST";
  PrintReport(list_);
  EXPECT_NE(ScreenText(2, 22, 78).find("PATH NOT FOUND"), std::string::npos);
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_FALSE(IoPending());
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{});
}

TEST_F(CatalogReportTest, AFullDiskStopsTheReportAndLeavesTheOlderListFile) {
  dir_.Write("REPORT.LST", "the older list\r\n");
  dir_.Write("KEEP.TXT", "untouched");
  ManyFiles(20000);  // more than one block
  SetWriteFault(2, kDiskWriteError);
  Keys().Add(keys::kEnter);
  ToListFile();
  EXPECT_NE(ScreenText(2, 22, 78).find("DISK WRITE ERROR - DISK FULL ?"), std::string::npos);
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_EQ(dir_.Read("REPORT.LST"), "the older list\r\n");
  EXPECT_EQ(dir_.Read("KEEP.TXT"), "untouched");
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"KEEP.TXT", "REPORT.LST"}));
  EXPECT_FALSE(IoPending());
}

TEST_F(CatalogReportTest, ANewListFileReplacesTheOlderOneWhole) {
  dir_.Write("REPORT.LST", std::string(100000, 'o'));
  chmod((dir_ / "REPORT.LST").c_str(), 0640);
  settings.printSummary = false;
  ManyFiles(2);
  EXPECT_EQ(SplitLines(ToListFile()).size(), 6u);
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "REPORT.LST").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"REPORT.LST"});
}

TEST_F(CatalogReportTest, ThePrinterGetsTheReportRawWithAFormFeedAtItsEnd) {
  settings.printSummary = false;
  ReportToFile = false;
  settings.printerSetup = {3, 27, '(', 12};
  FillList(list_, {File("A.TXT", 1, Stamp(1992, 5, 7))});
  PrintReport(list_);
  const std::string printed = Printed();
  EXPECT_EQ(printed.substr(0, 3), "\x1b(\f");
  const std::vector<std::string> lines = SplitLines(printed.substr(3));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], PadRight("    A.TXT                  1  05/07/92", 80));
  EXPECT_EQ(lines[5], "\f");
  // Printed again, the report is appended to the file standing in for the printer.
  PrintReport(list_);
  EXPECT_EQ(Printed().size(), 2 * printed.size());
}

TEST_F(CatalogReportTest, AListFileNamedByALinkReplacesTheLinkAndLeavesWhatItNamesAlone) {
  dir_.Write("ELSEWHERE.TXT", "not the report's");
  std::filesystem::create_symlink(dir_ / "ELSEWHERE.TXT", dir_ / "REPORT.LST");
  settings.printSummary = false;
  ManyFiles(2);
  EXPECT_EQ(SplitLines(ToListFile()).size(), 6u);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "REPORT.LST"));
  EXPECT_EQ(dir_.Read("ELSEWHERE.TXT"), "not the report's");
  EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"ELSEWHERE.TXT", "REPORT.LST"}));
}

// Names, comments, paths and categories read from archives or hand-written catalogue files may
// hold control bytes (an ESC that clears the screen of whoever types the list file, a BEL): the
// report gives each as "_", as labels and host names are given, to the list file and the
// printer alike. Only the report's own line ends and form feeds are control bytes.
TEST_F(CatalogReportTest, ControlBytesOfEntriesReachNeitherTheListFileNorThePrinter) {
  LayoutEntry(settings.printLayout, kPathField) = {'*', 52, 20};
  LayoutEntry(settings.printLayout, kCategoryField) = {'*', 73, 10};
  CatalogNode* listing = AddListing(work_, "WORK:\\D\x1bIR");
  CatalogNode* member = AddNode(listing, "\x1b[2J\aX.TXT", 32, 5, Stamp(1992, 5, 7), "bell\a, del\x7f");
  member->SetCategory("CAT\x01");
  FillList(list_, {member});
  const std::string expected = "    _[2J_X.TXT             5  05/07/92 bell_, del_";
  const std::string listFile = ToListFile();
  ReportToFile = false;
  PrintReport(list_);
  const std::string printed = Printed();
  for (const std::string* report : {&listFile, &printed}) {
    const std::vector<std::string> lines = SplitLines(*report);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[4].substr(0, expected.size()), expected);
    EXPECT_NE(lines[4].find("WORK:\\D_IR"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find("CAT_"), std::string::npos) << lines[4];
    for (const std::string& line : lines) {
      if (line == "\f") continue;
      for (const char ch : line)
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) << "byte " << int(ch) << " in " << line;
    }
  }
}

}  // namespace
