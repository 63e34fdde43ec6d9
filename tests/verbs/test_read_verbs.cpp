// The verbs that read a catalogue: find as the browser's Find finds, ls and du, export, report
// and check, over one small catalogue with a companion file of real names.
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/file_digest.h"
#include "verb_fixture.h"

namespace {

// A volume with a comment and a category, two listings, a comment with a comma, quotes and a
// CP437 letter (0x82, e acute), and entries whose names the Find tests tell apart.
const std::string kCatalogue =
    "0 24 362496 413299648 GAMES     TFTWORK:\r\n"          // 1
    "Work disk\r\n"                                          // 2
    "0 0 0 0 NONE      TTT\r\n"                              // 3
    "WORK:\\DOCS\r\n"                                        // 4
    "0 32 2048 412895723 NONE      TFFLETTER.DOC\r\n"        // 5
    "a letter, with \"quotes\" and caf\x82\r\n"              // 6
    "0 0 0 0 NONE      TFT\r\n"                              // 7
    "WORK:\r\n"                                              // 8
    "0 16 -1 406077440 NONE      FTFDOCS\r\n"                // 9
    "0 32 1234 392398245 GAMES     FTFREADME.TXT\r\n"        // 10
    "0 32 99 392398245 NONE      FFFSMYTHE.TXT\r\n";         // 11

// The hash of the catalogue's bytes as the companion's head gives it.
std::string HashText(const std::string& bytes) {
  FileDigest digest;
  digest.Add(bytes.data(), bytes.size());
  // Sixteen hex digits and the closing null; %016 pads with zeros, so the text has the same width
  // for a small hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest.Hash()));
  return text;
}

// Real names of lines 5 and 11, the second with a tab and a byte that is no UTF-8.
std::string Companion(const std::string& catalogue, const std::string& names = "5\tLetter to Ann.doc\n11\tsmythe\\t\xFF.txt\n",
                      int count = 2) {
  return "DORVANE REAL NAMES 1\ncatalog DVLOG.CAT\nsize " + std::to_string(catalogue.size()) + "\nhash " +
         HashText(catalogue) + "\nnames " + std::to_string(count) + "\n" + names + "end\n";
}

// Starts each test with the catalogue and a companion whose size and hash match it; tests of
// damage overwrite the companion or write files under other names.
class ReadVerbsTest : public VerbFixture {
 protected:
  void SetUp() override {
    VerbFixture::SetUp();
    home.Write("DVLOG.CAT", kCatalogue);
    home.Write("DVLOG.LFC", Companion(kCatalogue));
  }
};

// Fields are volume, disk, path, name, real name, size and date.
const std::string kLetter = "WORK\t0\t\\DOCS\tLETTER.DOC\tLetter to Ann.doc\t2048\t1992-04-28 09:15:22\n";
const std::string kReadme = "WORK\t0\t\\\tREADME.TXT\t\t1234\t1991-11-03 16:45:10\n";
// The tab in the real name is printed as '?', since a tab separates fields here, and the byte that
// is no UTF-8 becomes U+FFFD (EF BF BD).
const std::string kSmythe = "WORK\t0\t\\\tSMYTHE.TXT\tsmythe?\xEF\xBF\xBD.txt\t99\t1991-11-03 16:45:10\n";
// A hit on the volume itself leaves path, name and real name empty. Its date is the packed DOS
// form: 413299648 is 6306 * 65536 + 29632; 6306 holds year 1980 + 12, month 5, day 2, and 29632
// holds 14 hours and 30 minutes.
const std::string kVolume = "WORK\t0\t\t\t\t362496\t1992-05-02 14:30:00\n";

// Exit codes are 0 for a hit, 1 for none and 2 for words that cannot be used.
TEST_F(ReadVerbsTest, FindFindsAsTheBrowsersFindAndExitsAsGrep) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
    int code;
  };
  // Hits come in the catalogue's order, not the patterns', and once even when two patterns match,
  // as LETTER.DOC does for "letter.doc" and "*.DOC". A pattern without wildcards must match the
  // whole name, so "LETTER" finds nothing. Smith and Smythe share the Soundex code S530. "1e9" is
  // a number that no volume exceeds, code 1, while "12k" is no number, code 2.
  const Case cases[] = {
      {{"*.txt"}, kReadme + kSmythe, 0},
      {{"letter.doc"}, kLetter, 0},
      {{"LETTER"}, "", 1},
      {{"README.TXT", "letter.doc", "*.DOC"}, kLetter + kReadme, 0},
      {{"--soundex", "smith"}, kSmythe, 0},
      {{"--comments", "*LETTER*"}, kLetter, 0},
      {{"--comments", "*caf\xC3\xA9"}, kLetter, 0},  // typed in UTF-8, upper-cased as in the browser
      {{"--comments", "WORK DISK"}, kVolume, 0},
      {{"--category", "games"}, kVolume + kReadme, 0},
      {{"--category", "G*"}, kVolume + kReadme, 0},
      {{"--free-over", "100000"}, kVolume, 0},
      {{"--free-over", "1e9"}, "", 1},
      {{"NOTHING"}, "", 1},
      {{"--comments", "--soundex", "x"}, "", 2},
      {{}, "", 2},
      {{"--free-over", "12k"}, "", 2},
      {{"--free-over", "5", "X"}, "", 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"find"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const VerbOutcome find = Run(words);
    EXPECT_EQ(find.out, c.out) << find.err;
    EXPECT_EQ(find.code, c.code) << find.err;
  }
  // JSON can escape a tab, so here the real name keeps it as \t instead of '?'. DOCS, whose stored
  // size is -1, gets null. It comes first because its line does in the catalogue, though it was
  // asked for last.
  const VerbOutcome json = Run({"find", "--json", "SMYTHE.TXT", "DOCS"});
  EXPECT_EQ(json.out,
            "{\"volume\":\"WORK\",\"disk\":0,\"path\":\"\\\\\",\"name\":\"DOCS\",\"real_name\":null,\"size\":null,"
            "\"date\":\"1992-01-20 08:00:00\"}\n"
            "{\"volume\":\"WORK\",\"disk\":0,\"path\":\"\\\\\",\"name\":\"SMYTHE.TXT\",\"real_name\":\"smythe\\t\xEF\xBF\xBD.txt\","
            "\"size\":99,\"date\":\"1991-11-03 16:45:10\"}\n");
}

// One fault drops the companion as a whole, not just the bad line: find still succeeds and shows
// the DOS names, says so on stderr, and check exits with 1.
TEST_F(ReadVerbsTest, RealNamesComeOnlyFromACompanionOfExactlyThisCatalogue) {
  struct Case {
    const char* label;
    std::string companion;
    bool used;
  };
  // The second companion was made for a catalogue two bytes longer, so its size and hash both
  // differ. The last one loses four characters, which are "end" and its newline.
  const Case cases[] = {
      {"of this catalogue", Companion(kCatalogue), true},
      {"of the catalogue as it was before", Companion(kCatalogue + "\r\n"), false},
      {"a count that is not the lines'", Companion(kCatalogue, "5\tLetter to Ann.doc\n", 2), false},
      {"numbers that do not ascend", Companion(kCatalogue, "11\tB\n5\tA\n"), false},
      {"an escape the writer never makes", Companion(kCatalogue, "5\tA\\q\n", 1), false},
      {"no end line", Companion(kCatalogue).substr(0, Companion(kCatalogue).size() - 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    home.Write("DVLOG.LFC", c.companion);
    const VerbOutcome find = Run({"find", "LETTER.DOC"});
    EXPECT_EQ(find.code, 0);
    EXPECT_EQ(find.out.find("Letter to Ann.doc") != std::string::npos, c.used) << find.out;
    EXPECT_EQ(find.err.find("Real names not used") != std::string::npos, !c.used) << find.err;
    EXPECT_EQ(Run({"check"}).code, c.used ? 0 : 1);
  }
  // A companion that is absent is an ordinary state, unlike one that is present but does not fit.
  std::filesystem::remove(home / "DVLOG.LFC");
  const VerbOutcome find = Run({"find", "LETTER.DOC"});
  EXPECT_EQ(find.err, "") << "a catalogue without a companion is no message";
  EXPECT_EQ(Run({"check"}).out, "");
}

TEST_F(ReadVerbsTest, ListsAndSizes) {
  EXPECT_EQ(Run({"ls"}).out, "WORK\t0\t362496\t1992-05-02 14:30:00\tGAMES\n");
  // A volume alone means its root listing, in either case of letters; below, a trailing backslash
  // after the path makes no difference.
  EXPECT_EQ(Run({"ls", "work"}).out,
            "DOCS\t\t1992-01-20 08:00:00\t\nREADME.TXT\t1234\t1991-11-03 16:45:10\t\n"
            "SMYTHE.TXT\t99\t1991-11-03 16:45:10\tsmythe?\xEF\xBF\xBD.txt\n");
  EXPECT_EQ(Run({"ls", "work:\\docs\\"}).out, "LETTER.DOC\t2048\t1992-04-28 09:15:22\tLetter to Ann.doc\n");
  EXPECT_EQ(Run({"ls", "WORK:\\NOTHING"}).code, 1);
  EXPECT_EQ(Run({"du"}).out, "3381\t3\tWORK:\n");
  // 2048 + 1234 + 99 = 3381 in three files. The root's line includes DOCS, which is then listed
  // again by itself, and the directory entry with its -1 adds neither size nor count.
  EXPECT_EQ(Run({"du", "WORK"}).out, "3381\t3\tWORK:\\\n2048\t1\tWORK:\\DOCS\n");
  EXPECT_EQ(Run({"du", "OTHER"}).code, 1);
}

TEST_F(ReadVerbsTest, ExportGivesEveryEntryWithEveryFieldInUtf8) {
  const VerbOutcome csv = Run({"export", "--format", "csv"});
  EXPECT_EQ(csv.code, 0);
  // Rows end in CR LF. A field with a comma or quotes is wrapped in quotes and its own quotes are
  // doubled; the tab in the real name stays as it is. CP437 0x82 becomes C3 A9. Volumes and
  // listings get no rows of their own.
  EXPECT_EQ(csv.out,
            "volume,disk,path,name,real_name,size,date,attributes,category,comment\r\n"
            "WORK,0,\\DOCS,LETTER.DOC,Letter to Ann.doc,2048,1992-04-28 09:15:22,32,NONE,"
            "\"a letter, with \"\"quotes\"\" and caf\xC3\xA9\"\r\n"
            "WORK,0,\\,DOCS,,,1992-01-20 08:00:00,16,NONE,\r\n"
            "WORK,0,\\,README.TXT,,1234,1991-11-03 16:45:10,32,GAMES,\r\n"
            "WORK,0,\\,SMYTHE.TXT,smythe\t\xEF\xBF\xBD.txt,99,1991-11-03 16:45:10,32,NONE,\r\n");
  const VerbOutcome json = Run({"export", "--format", "json"});
  EXPECT_NE(json.out.find("\"comment\":\"a letter, with \\\"quotes\\\" and caf\xC3\xA9\"}\n"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"name\":\"DOCS\",\"real_name\":null,\"size\":null,"), std::string::npos) << json.out;
  // There is no default format: leaving it out is a usage error just like naming an unknown one.
  EXPECT_EQ(Run({"export"}).code, 2);
  EXPECT_EQ(Run({"export", "--format", "xml"}).code, 2);
}

TEST_F(ReadVerbsTest, TheReportOnStandardOutputIsTheListFileByteForByte) {
  const VerbOutcome report = Run({"report"});
  EXPECT_EQ(report.code, 0) << report.err;
  EXPECT_EQ(report.out.rfind("CATALOG LIST of DVLOG.CAT ", 0), 0u) << report.out;
  EXPECT_NE(report.out.find("LETTER.DOC"), std::string::npos);
  const VerbOutcome toFile = Run({"report", "--list-file", "OUT.LST"});
  // With a list file named, standard output stays empty and the same bytes go to the file.
  EXPECT_EQ(toFile.code, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(home.Read("OUT.LST"), report.out);
}

TEST_F(ReadVerbsTest, CheckSaysWhatIsWrongAndWhere) {
  // An empty companion means that no companion file is written; an empty out means that check must
  // find nothing.
  struct Case {
    std::string catalogue, companion, out;
  };
  const std::string cut = kCatalogue.substr(0, kCatalogue.find("WORK:\r\n0 16"));
  // Messages give file and line. Offset 21 in the catalogue is just behind the first date, and 21
  // characters are also the companion's title line with its newline. The companion's head says
  // DVLOG.CAT although the file checked is C.CAT, and the first case still expects no finding:
  // size and hash tie the two together.
  const Case cases[] = {
      {kCatalogue, Companion(kCatalogue), ""},
      {cut, "", "C.CAT:8: the file ends where a comment line was promised\n"},
      {kCatalogue.substr(0, 21) + "x" + kCatalogue.substr(21), "", "C.CAT:1: the date is not a number: \"413299648x\"\n"},
      {kCatalogue + "0 24 0 0 NONE      FFFMORE:\r\n", "", "C.CAT:12: lines after the end of the tree (the last volume's chain has ended)\n"},
      {kCatalogue, Companion(kCatalogue, "3\tnot a listing\n6\tnot a comment\n", 2),
       "C.LFC:6: names line 3, a listing\nC.LFC:7: names line 6, which is no node line\n"},
      // A damaged companion: the reason, on the line where it lies.
      {kCatalogue, Companion(kCatalogue + "\r\n"),
       "C.LFC:3: its size and hash are not the catalogue's: the catalogue was changed since they were written\n"},
      {kCatalogue, "DORVANE REAL NAMES 2\n" + Companion(kCatalogue).substr(21),
       "C.LFC:1: its first line is not \"DORVANE REAL NAMES 1\"\n"},
      {kCatalogue, Companion(kCatalogue).replace(Companion(kCatalogue).find("size ") + 5, 0, "0"), "C.LFC:3: its size line is not a size\n"},
      {kCatalogue, Companion(kCatalogue, "5\tA\n5\tB\n"), "C.LFC:7: the node lines' numbers do not ascend\n"},
      {kCatalogue, Companion(kCatalogue, "5\tA\n11\tB\\q\n"), "C.LFC:7: a name not written as names are written\n"},
      {kCatalogue, Companion(kCatalogue, "5\tA\nB\n"),
       "C.LFC:7: a name line that does not begin with a node line's number and a TAB\n"},
      {kCatalogue, Companion(kCatalogue, "5\tA\n", 2), "C.LFC:7: fewer name lines than its names line counts\n"},
      {kCatalogue, Companion(kCatalogue, "5\tA\n11\tB\n", 1), "C.LFC:7: more name lines than its names line counts\n"},
      {kCatalogue, Companion(kCatalogue) + "more\n", "C.LFC:9: a line after its end line\n"},
      {kCatalogue, Companion(kCatalogue).substr(0, Companion(kCatalogue).size() - 4), "C.LFC:8: the file ends before its end line\n"},
      {kCatalogue, Companion(kCatalogue).substr(0, Companion(kCatalogue).size() - 1), "C.LFC:8: its last line has no line end\n"},
  };
  for (const Case& c : cases) {
    home.Write("C.CAT", c.catalogue);
    // Without this, the companion of the case before would be checked against the next catalogue.
    // Removing a file that is not there is no error.
    std::filesystem::remove(home / "C.LFC");
    if (!c.companion.empty()) home.Write("C.LFC", c.companion);
    const VerbOutcome check = Run({"check", "C.CAT"});
    EXPECT_EQ(check.out, c.out) << check.err;
    EXPECT_EQ(check.code, c.out.empty() ? 0 : 1);
  }
  // A catalogue that does not exist is code 2, apart from the 1 for findings.
  EXPECT_EQ(Run({"check", "NONE.CAT"}).code, 2);
}

}  // namespace
