// The report's lines as text: entry lines laid out by the print layout, the page title and the
// column headings, field maxima, and the line width.
#include <gtest/gtest.h>

#include <string>

#include "report/report_lines.h"
#include "report_fixture.h"

namespace {

std::string Line(const PrintLayout& layout, const CatalogNode& node) {
  // The line is one longer than the last column printed, because LineWidth adds start column and
  // width: a name field at column 1 with width 14 gives 15. Expected texts therefore have to be
  // padded to LineWidth, not just to the end of the field.
  ReportLine line(LineWidth(layout));
  BuildEntryLine(line, layout, node);
  return std::string(line.View());
}

// A layout with only the given fields printed, at their columns and widths.
struct Printed1 {
  int field, column, width;
};
PrintLayout Only(std::initializer_list<Printed1> fields) {
  PrintLayout layout = Settings().printLayout;
  // Every mark is cleared first, since the copied built-in layout prints fields of its own. Their
  // columns and widths stay behind, so a field counts as printed by its mark alone. Field numbers
  // run from 1 to kReportFields.
  for (int n = 1; n <= kReportFields; ++n) LayoutEntry(layout, n).printMark = ' ';
  for (const Printed1& f : fields) {
    PrintField& entry = LayoutEntry(layout, f.field);
    // The casts are needed because a braced list does not allow an int variable to be narrowed to
    // int16_t.
    entry = {'*', static_cast<int16_t>(f.column), static_cast<int16_t>(f.width)};
  }
  return layout;
}

using ReportLines = ReportTest;

TEST_F(ReportLines, TheBuiltInLayoutGivesTheExampleLines) {
  const PrintLayout layout = Settings().printLayout;
  EXPECT_EQ(LineWidth(layout), 80);
  CatalogNode* readme = File("README.TXT", 1234, Stamp(1992, 5, 7), "Read me first");
  CatalogNode* setup = File("SETUP.EXE", 52310, Stamp(1991, 11, 21));
  // Two sizes of different length show the right alignment: 1234 fills columns 25 to 28 and 52310
  // columns 24 to 28.
  EXPECT_EQ(Line(layout, *readme), PadRight("    README.TXT          1234  05/07/92 Read me first", 80));
  EXPECT_EQ(Line(layout, *setup), PadRight("    SETUP.EXE          52310  11/21/91", 80));

  ReportLine headings(80);
  BuildHeadingLine(headings, layout, false);
  EXPECT_EQ(headings.View(), PadRight("    Filename            Size      Date   Comments", 80));
  // The same line is filled a second time on purpose. "Volume" is shorter than "Filename", so a
  // build that did not blank the line first would leave "me" behind it.
  BuildHeadingLine(headings, layout, true);
  // "Free Space" is cut to the nine columns of the built-in size field.
  EXPECT_EQ(headings.View(), PadRight("    Volume         Free Spac      Date   Comments", 80));
}

TEST_F(ReportLines, EachFieldTakesItsTextAndAlignment) {
  CatalogNode* docs = AddListing(work_, "WORK:\\DOCS");
  CatalogNode* letter = AddNode(docs, "LETTER.DOC", 32, 2048, Stamp(2005, 12, 31), "to Ann");
  letter->diskNumber = 42;
  letter->SetCategory("GAMES");
  CatalogNode* dir = AddNode(root_, "DOCS", 16, -1, Stamp(1992, 1, 2));
  // The name of a path volume holds a colon after the drive letter and another at its end. Only
  // the last one may go when field 5 is printed, which gives C:\UTIL for the entry below it.
  CatalogNode* pathVolume = AddNode(catalog.root, "C:\\UTIL:", kVolumeAttr, 1457664, Stamp(1993, 1, 2));
  CatalogNode* tool = AddNode(AddListing(pathVolume, "C:\\UTIL:\\SUB"), "T.EXE", 32, 7, Stamp(1993, 1, 2));
  struct Case {
    const char* what;
    PrintLayout layout;
    const CatalogNode* node;
    std::string line;
  };
  // The figure of a volume or directory is right-aligned in eight columns with words after it, so
  // a field of ten shows the figure and two blanks. In the overlap case the name fills columns 1
  // to 10, then the disk number in three columns, " 42", replaces columns 4 to 6: "LET", " 42",
  // ".DOC". From column 250 only six characters fit up to column 255, "WORK:\".
  const Case cases[] = {
      {"name, left", Only({{1, 1, 14}}), letter, "LETTER.DOC    "},
      {"size, right", Only({{2, 1, 10}}), letter, "      2048"},
      {"size narrower than eight keeps its digits", Only({{2, 1, 5}}), letter, " 2048"},
      {"free space of a volume, left and cut", Only({{2, 1, 10}}), work_, "  362496  "},
      {"a directory entry, like a volume: its figure and the words, cut", Only({{2, 1, 10}}), dir, "      -1  "},
      {"date, two digits each", Only({{3, 1, 10}}), letter, "  12/31/05"},
      {"comment, left", Only({{4, 1, 10}}), letter, "to Ann    "},
      {"volume of an entry", Only({{5, 1, 14}}), letter, "WORK          "},
      {"volume of a path volume's entry", Only({{5, 1, 14}}), tool, "C:\\UTIL       "},
      {"volume entries have none", Only({{5, 1, 6}}), work_, "      "},
      {"path", Only({{6, 1, 12}}), letter, "WORK:\\DOCS  "},
      {"disk number, right", Only({{7, 1, 5}}), letter, "   42"},
      {"category, right", Only({{8, 1, 10}}), letter, "GAMES     "},
      {"category cut to a narrow field", Only({{8, 1, 3}}), letter, "GAM"},
      {"fields in field order, a later one over an earlier", Only({{1, 1, 10}, {7, 4, 3}}), letter, "LET 42.DOC"},
      {"a start column of 0 loses the first character", Only({{1, 0, 5}}), letter, "ETTE"},
      {"characters beyond column 255 are dropped", Only({{6, 250, 65}}), letter,
       std::string(249, ' ') + "WORK:\\"},
      {"a width of 0 prints nothing", Only({{1, 1, 0}, {7, 1, 5}}), letter, "   42"},
  };
  // A line is as wide as the farthest field's start column and width reach.
  for (const Case& c : cases) EXPECT_EQ(Line(c.layout, *c.node), PadRight(c.line, LineWidth(c.layout))) << c.what;
}

TEST_F(ReportLines, WidthsAreCutToTheirMaximaAndStoredBack) {
  PrintLayout layout = Only({{1, 1, 99}, {2, 20, 99}, {3, 40, 99}, {4, 60, 99}, {5, 1, 99}, {6, 1, 99}, {7, 1, 99}});
  LayoutEntry(layout, 8) = {' ', 0, 99};  // not printed: left as it is
  CutFieldWidths(layout);
  const int maxima[] = {14, 10, 10, 80, 14, 65, 5, 99};
  for (int n = 1; n <= kReportFields; ++n) EXPECT_EQ(LayoutEntry(layout, n).printWidth, maxima[n - 1]) << "field " << n;
  // The comment field starts at column 60 and is cut to 80, and 60 + 80 = 140 is the farthest
  // reach. Next, 250 + 65 = 315 is held to 255, and a layout without a marked field has no width
  // at all.
  EXPECT_EQ(LineWidth(layout), 140);
  EXPECT_EQ(LineWidth(Only({{6, 250, 65}})), 255);
  EXPECT_EQ(LineWidth(Only({})), 0);
}

TEST(ReportTitle, DateAndPageAreLaidOnTheLine) {
  DateTime day;
  day.year = 1993;
  day.month = 1;
  day.day = 3;
  struct Case {
    int page, width;
    std::string line;
  };
  // The page number ends at the right edge and takes precedence over what stands there. At width
  // 40 "Page 100" fills columns 33 to 40, so the date, which would start at column 36, is gone. At
  // width 5 only the last five of the seven characters of "Page  3" are left. Day and month have
  // no leading zeros here, unlike the dates of entry lines.
  const Case cases[] = {
      {1, 80, "CATALOG LIST of DVLOG.CAT          DATE: 1/3/1993                        Page  1"},
      {12, 60, "CATALOG LIST of DVLOG.CAT          DATE: 1/3/1993    Page 12"},
      {100, 40, "CATALOG LIST of DVLOG.CAT       Page 100"},
      {3, 5, "ge  3"},
      {3, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleLine("DVLOG.CAT", day, c.page, c.width), c.line) << "width " << c.width;
}

TEST(ReportSummary, CountsAreRightAlignedInSix) {
  EXPECT_EQ(SummaryCount("       ZIP files: ", 12), "       ZIP files:     12");
  // Six is a minimum width: a count of seven digits is written whole and makes the line one longer
  // instead of losing a digit.
  EXPECT_EQ(SummaryCount("     Total files: ", 1234567), "     Total files: 1234567");
  EXPECT_EQ(SummaryTitle("C:\\DVLOG.CAT"), "  Summary of catalogue name: C:\\DVLOG.CAT");
  // A host name longer than a DOS name could be is shown as the 80 characters DOS held.
  const std::string longName = "C:\\" + std::string(120, 'L') + ".CAT";
  EXPECT_EQ(SummaryTitle(longName), "  Summary of catalogue name: " + longName.substr(0, 80));
  DateTime day;
  // The words before the name take 16 characters and the cut name 80, so offset 96 is the first
  // place where a name left too long would show. The ten blanks checked there are the gap before
  // the date.
  EXPECT_EQ(TitleLine(longName, day, 1, 255).substr(0, 96), "CATALOG LIST of " + longName.substr(0, 80));
  EXPECT_EQ(TitleLine(longName, day, 1, 255).substr(96, 10), "          ");
}

TEST(ReportContinuation, PiecesOfTheCommentPastItsField) {
  auto pieces = [](const std::string& comment, int width) {
    std::vector<std::string> out;
    // Each piece is copied into a string of its own, so the results do not depend on how long the
    // viewed text lives.
    ForEachContinuation(comment, width, [&](std::string_view piece) { out.emplace_back(piece); });
    return out;
  };
  const std::string eighty(80, 'c');
  // The first width characters belong to the entry line itself and are not among the pieces: of 80
  // characters at width 30, the entry line has 30 and the pieces are 30 and 20. At width 40 one
  // full piece is left, with no empty one after it. A width of zero or less gives no pieces, as
  // such a step would never use up the comment.
  EXPECT_EQ(pieces(eighty, 30), (std::vector<std::string>{std::string(30, 'c'), std::string(20, 'c')}));
  EXPECT_EQ(pieces(eighty, 40), (std::vector<std::string>{std::string(40, 'c')}));
  EXPECT_TRUE(pieces(eighty, 80).empty());
  EXPECT_TRUE(pieces(eighty, 0).empty());
  EXPECT_TRUE(pieces(eighty, -3).empty());
}

}  // namespace
