// Pairing a CD directory's primary records with its Joliet records where the names alone mislead
// or say nothing: ways of mastering the CDs made in the image tests do not show (the aliases of
// Windows, names that differ only in case, names without a letter DOS keeps, a tree that lacks
// an entry).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/drives/cd_names.h"

namespace {

// A record: "NAME" a file, "NAME/" a directory; data the sector of a file's bytes (0: empty),
// or for a directory the sector of the first file it holds (0: none).
struct R {
  R(const char* name, uint32_t data = 0, const char* rock = "") : name(name), data(data), rock(rock) {}
  std::string name;
  uint32_t data;
  std::string rock;
};

CdRecord Record(const R& r, uint32_t place) {
  CdRecord out;
  out.name = r.name;
  out.rockName = r.rock;
  const bool directory = !r.name.empty() && r.name.back() == '/';
  if (directory) out.name.pop_back();
  out.flags = directory ? kCdDirectory : 0;
  // A directory's own extent differs between the trees; a file's data are shared.
  out.data = directory ? CdExtent{place, 2048} : CdExtent{r.data, r.data ? 100u : 0u};
  return out;
}

TEST(CdNames, ThePairsAreTakenFromWhatBothTreesShareBeforeTheNames) {
  struct Case {
    const char* what;
    std::vector<R> primary, joliet;
    std::vector<int> expected;  // for each primary record, its Joliet record
  };
  const Case cases[] = {
      {"the same long name in Rock Ridge, whatever the orders",
       {{"A_FILE.TXT", 0, "a file.txt"}, {"B_FILE.TXT", 0, "b file.txt"}}, {{"b file.txt"}, {"a file.txt"}}, {1, 0}},
      {"names that differ only in case: the data decide",
       {{"DATA", 40}, {"DATA0", 41}}, {{"Data", 41}, {"data", 40}}, {1, 0}},
      {"the aliases of Windows, in the order their numbers were given",
       {{"LONGFI~1.TXT"}, {"LONGFI~2.TXT"}, {"SHORT.TXT"}}, {{"Long file one.txt"}, {"Long file two.txt"}, {"short.txt"}},
       {0, 1, 2}},
      {"directories whose names meet, told by the files they hold",
       {{"PHOTO000/", 60}, {"PHOTOS_2/", 61}}, {{"Photos 2001/", 60}, {"Photos 2002/", 61}}, {0, 1}},
      {"names without a letter DOS keeps: one of each kind left",
       {{"__/"}, {"__.TXT"}}, {{"日本/"}, {"中文.txt"}}, {0, 1}},
      {"an entry the other tree lacks has no partner",
       {{"README.TXT", 50}, {"EXTRA.DAT"}}, {{"readme.txt", 50}}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CdRecord> primary, joliet;
    std::map<uint32_t, uint32_t> firstFile;  // a directory's extent -> the data of its first file
    for (const R& r : c.primary) primary.push_back(Record(r, 1000 + static_cast<uint32_t>(primary.size())));
    for (const R& r : c.joliet) joliet.push_back(Record(r, 2000 + static_cast<uint32_t>(joliet.size())));
    for (size_t i = 0; i < primary.size(); ++i)
      if (primary[i].IsDirectory()) firstFile[primary[i].data.sector] = c.primary[i].data;
    for (size_t i = 0; i < joliet.size(); ++i)
      if (joliet[i].IsDirectory()) firstFile[joliet[i].data.sector] = c.joliet[i].data;
    const CdFilesOf filesOf = [&](bool, const CdExtent& dir, std::vector<CdExtent>& files) {
      files.clear();
      if (firstFile.at(dir.sector)) files.push_back({firstFile.at(dir.sector), 100});
      return true;
    };
    EXPECT_EQ(PairJolietRecords(primary, joliet, filesOf), c.expected);
  }
}

TEST(CdNames, ThePrimaryNameDropsItsVersionAndFinalDotAndJolietItsVersion) {
  struct Case {
    const char* field;
    const char* shown;
  };
  for (const Case& c : {Case{"README.TXT;1", "README.TXT"}, Case{"README.;1", "README"}, Case{"DOCS", "DOCS"},
                        Case{"A.B;12", "A.B"}}) {
    EXPECT_EQ(CdShownName(c.field), c.shown) << c.field;
  }
  for (const Case& c : {Case{"Read me.txt;1", "Read me.txt"}, Case{"notes;draft", "notes;draft"}, Case{"plain", "plain"}}) {
    EXPECT_EQ(CdJolietName(c.field), c.shown) << c.field;
  }
}

}  // namespace
