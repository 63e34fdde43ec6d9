// dorvane add: media read into the catalogue by the Update dialog's rules, the dialog's
// questions answered by options, and the catalogue written once, never over another program's.
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "browser/search.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"
#include "verb_fixture.h"

namespace {

class AddTest : public VerbFixture {
 protected:
  // The volumes of the catalogue file, as ls gives them (label and disk number).
  std::string Volumes() {
    const VerbOutcome ls = Run({"ls", "--catalog", Catalogue()});
    std::string out;
    size_t at = 0;
    while (at < ls.out.size()) {
      const size_t end = ls.out.find('\n', at);
      const std::string line = ls.out.substr(at, end - at);
      const size_t tab = line.find('\t');
      out += line.substr(0, line.find('\t', tab + 1)) + " ";
      at = end + 1;
    }
    return out;
  }
};

TEST_F(AddTest, RepeatedLabelsAnUnlabelledMediumAndSourcesThatCannotBeRead) {
  const std::string one = Medium("one", "SAME", {"A.TXT", "B.TXT"});
  const std::string two = Medium("two", "SAME", {"C.TXT"});
  const std::string none = Medium("none", "", {"D.TXT"});
  home.Write("junk.img", "no file system in here");
  struct Case {
    const char* sameLabel;
    const char* out;      // the lines printed, one a volume added
    const char* volumes;  // the catalogue's volumes afterwards, as ls lists them
    const char* note;     // what stderr says of the second SAME
  };
  const Case cases[] = {
      {"new", "SAME\t0\t2\t\nDISK001\t0\t1\t\nDISK002\t0\t1\t\n", "DISK001\t0 DISK002\t0 SAME\t0 ", nullptr},
      {"update", "SAME\t0\t2\t\nSAME\t0\t1\t\nDISK001\t0\t1\t\n", "DISK001\t0 SAME\t0 ", nullptr},
      {"skip", "SAME\t0\t2\t\nDISK001\t0\t1\t\n", "DISK001\t0 SAME\t0 ", "two: SAME: is in the catalogue already; left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sameLabel);
    std::filesystem::remove(Catalogue());
    const VerbOutcome add = Run({"add", "--same-label", c.sameLabel, one, "two", none, "junk.img", "gone"});
    EXPECT_EQ(add.code, 1) << "two sources could not be read";
    EXPECT_EQ(add.out, c.out);
    EXPECT_NE(add.err.find("dorvane add: junk.img: Drive not ready"), std::string::npos) << add.err;
    EXPECT_NE(add.err.find("dorvane add: gone: no such file or directory"), std::string::npos) << add.err;
    if (c.note) {
      EXPECT_NE(add.err.find(c.note), std::string::npos) << add.err;
    }
    EXPECT_EQ(Volumes(), c.volumes);
  }
  EXPECT_EQ(Run({"add", one}).code, 0) << "every source read";
}

TEST_F(AddTest, AnUpdateKeepsWhatTheUserGaveTheVolumeAndNumbersGoOnFromTheHighest) {
  const std::string one = Medium("one", "SAME", {"A.TXT", "B.TXT"});
  const std::string none = Medium("none", "", {"D.TXT"});
  ASSERT_EQ(Run({"add", "--numbering", "manual", "4", one}).out, "SAME\t4\t2\t\n");
  // A comment and a category given in the full-screen program meanwhile.
  MapDrive('H', home.Path().string());
  ASSERT_TRUE(ReadCatalogNodes("H:\\DVLOG.CAT"));
  CatalogNode* listing = catalog.root->child->child;
  FindChild("A.TXT", listing)->SetComment("kept, please");
  catalog.root->child->SetCategory("GAMES");
  ASSERT_TRUE(WriteCatalogNodes("H:\\DVLOG.CAT"));

  home.Write("one/E.TXT", "a new file");
  const VerbOutcome add = Run({"add", "--numbering", "auto", "--same-label", "update", one, none});
  EXPECT_EQ(add.code, 0) << add.err;
  EXPECT_EQ(add.out, "SAME\t4\t3\t\nDISK001\t5\t1\t\n") << "the disk keeps its number; the new one takes the next";
  const VerbOutcome json = Run({"export", "--format", "json"});
  EXPECT_NE(json.out.find("\"name\":\"A.TXT\",\"real_name\":null,\"size\":14,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"category\":\"NONE\",\"comment\":\"kept, please\"}"), std::string::npos) << json.out;
  EXPECT_NE(Run({"ls"}).out.find("SAME\t4\t"), std::string::npos);
  EXPECT_NE(Run({"ls"}).out.find("\tGAMES\n"), std::string::npos) << "the volume's category kept";
}

TEST_F(AddTest, ACatalogueAnotherProgramWroteMeanwhileIsReadAgainAndNothingIsLost) {
  const std::string one = Medium("one", "MINE", {"A.TXT"});
  const std::string theirs = "0 24 0 413299648 NONE      FFFTHEIRS:\r\n";
  int writes = 1;
  addSourcesRead = [&] {
    if (writes-- > 0) home.Write("DVLOG.CAT", theirs);
  };
  VerbOutcome add = Run({"add", one});
  EXPECT_EQ(add.code, 0);
  EXPECT_NE(add.err.find("DVLOG.CAT: changed by another program meanwhile; reading it again"), std::string::npos);
  EXPECT_EQ(Volumes(), "MINE\t0 THEIRS\t0 ");

  // Another program that writes it every time: in the end this run's catalogue is kept beside.
  addSourcesRead = [&] { home.Write("DVLOG.CAT", theirs); };
  add = Run({"add", one});
  EXPECT_EQ(add.code, 1);
  EXPECT_EQ(home.Read("DVLOG.CAT"), theirs) << "the other program's file stays as it is";
  EXPECT_NE(add.err.find("written to "), std::string::npos) << add.err;
  EXPECT_NE(home.Read("DVLOG1.CAT").find("MINE:"), std::string::npos);
  // A name whose companion is there (another catalogue's real names) is not taken either.
  home.Write("DVLOG2.LFC", "someone's real names");
  add = Run({"add", one});
  EXPECT_NE(add.err.find("\\DVLOG3.CAT\n"), std::string::npos) << add.err;
  EXPECT_EQ(home.Read("DVLOG2.LFC"), "someone's real names");
}

// The real-name field (the fifth) of each line find printed.
std::vector<std::string> RealNamesOf(const std::string& out) {
  std::vector<std::string> names;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at), field;
    for (int i = 0; i < 5; ++i) {
      const size_t tab = line.find('\t');
      field = line.substr(0, tab);
      line.erase(0, tab == std::string::npos ? line.size() : tab + 1);
    }
    names.push_back(field);
    at = end + 1;
  }
  return names;
}

TEST_F(AddTest, RealNamesOfTheSourcesAreFoundExportedCheckedAndKeptByTheNextAdd) {
  for (const char* name : {"Letter to Ann.doc", "Gr\xC3\xBC\xC3\x9F" "e an Anna.txt", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt", "SHORT.TXT"})
    home.Write(std::string("long/") + name, "bytes");
  home.Write("long/.DVLABEL", "LONG\n");
  ASSERT_EQ(Run({"add", "long"}).code, 0);
  ASSERT_TRUE(std::filesystem::exists(home / "DVLOG.LFC"));

  // A pattern matches the DOS name or the real name, the real name whatever its case and "?"
  // one character of it, as the browser's Find over the tree read with its real names.
  const std::string grusse = "Gr\xC3\xBC\xC3\x9F" "e an Anna.txt", report = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";
  struct Case {
    std::string pattern;
    std::vector<std::string> realNames;  // of the hits, in the catalogue's order
  };
  const Case cases[] = {
      {"*ann*", {grusse, "Letter to Ann.doc"}},
      {"gr\xC3\xBC\xC3\x9F" "e*", {grusse}},
      {"?????.txt", {"", report}},
      {"LETTER TO*", {"Letter to Ann.doc"}},
      {"*.md", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const VerbOutcome find = Run({"find", c.pattern});
    EXPECT_EQ(find.code, c.realNames.empty() ? 1 : 0) << find.err;
    EXPECT_EQ(RealNamesOf(find.out), c.realNames) << find.out;
    MapDrive('H', home.Path().string());
    NewCatalog();
    ASSERT_EQ(ReadCatalogNodes("H:\\DVLOG.CAT").realNames, RealNamesRead::kUsed);
    const std::string typed = UpperCase(Utf8ToCp437(c.pattern));
    const SearchMatcher matcher(SearchQuery{search_kinds::kFilenames, typed, 0});
    std::vector<std::string> browser;
    for (const CatalogNode* entry = catalog.root->child->child->child; entry; entry = entry->next)
      if (matcher.Hit(*entry)) browser.emplace_back(real_names::Of(entry));
    EXPECT_EQ(browser, c.realNames) << "the browser's Find";
  }
  const VerbOutcome csv = Run({"export", "--format", "csv"});
  EXPECT_NE(csv.out.find(",Letter to Ann.doc,5,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("," + report + ",5,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find(",SHORT.TXT,,5,"), std::string::npos) << csv.out;
  EXPECT_EQ(Run({"check"}).out, "");

  // Another source added: the names read with the catalogue are written with it again, beside
  // the new source's.
  home.Write("more/Second long name.txt", "more bytes");
  home.Write("more/.DVLABEL", "MORE\n");
  const VerbOutcome add = Run({"add", "more"});
  ASSERT_EQ(add.code, 0) << add.err;
  EXPECT_EQ(add.err, "");
  const VerbOutcome again = Run({"export", "--format", "csv"});
  for (const std::string& name : {std::string("Letter to Ann.doc"), grusse, report, std::string("Second long name.txt")})
    EXPECT_NE(again.out.find("," + name + ","), std::string::npos) << name << "\n" << again.out;
  EXPECT_EQ(Run({"check"}).out, "");
  EXPECT_EQ(RealNamesOf(Run({"find", "*ANN*"}).out), (std::vector<std::string>{grusse, "Letter to Ann.doc"}));

  // A companion of another catalogue: add says its names are not used (and writes none of them).
  std::string companion = home.Read("DVLOG.LFC");
  char& digit = companion[companion.find("hash ") + 5];
  digit = digit == '0' ? '1' : '0';
  home.Write("DVLOG.LFC", companion);
  const VerbOutcome stale = Run({"add", "more"});
  EXPECT_NE(stale.err.find("Real names not used: DVLOG.LFC: the catalogue was changed since they were written"),
            std::string::npos) << stale.err;
}

TEST_F(AddTest, UsageErrors) {
  const std::string one = Medium("one", "MINE", {"A.TXT"});
  const std::vector<std::vector<std::string>> cases = {
      {"add"},
      {"add", "--same-label", "maybe", one},
      {"add", "--numbering", "manual", "x", one},
      {"add", "--numbering", "sometimes", one},
      {"add", "--category", "NO SUCH", one},
      {"add", "--frobnicate", one},
      {"add", "--drive", "nonsense", one},
  };
  for (const auto& words : cases) {
    const VerbOutcome add = Run(words);
    EXPECT_EQ(add.code, 2) << words.back() << " " << words.size();
    EXPECT_EQ(add.err.rfind("dorvane add: ", 0), 0u) << add.err;
  }
  EXPECT_FALSE(std::filesystem::exists(Catalogue())) << "nothing written";
  const VerbOutcome help = Run({"add", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: dorvane add ", 0), 0u);
}

}  // namespace
