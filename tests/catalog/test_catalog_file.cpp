// The catalogue file: the exact line format, round trips, damaged and hostile input, the
// memory guard, the backup copy and the write that never damages the file already on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"

namespace {

class CatalogFileTest : public CatalogFileFixture {};

TEST_F(CatalogFileTest, NineLineExampleReadsAndWritesBackIdentically) {
  ReadText(kNineLines);
  EXPECT_FALSE(catalog.catalogIoError);
  EXPECT_FALSE(catalog.memoryLow);
  EXPECT_EQ(Describe(catalog.root),
            "0|24|362496.000000|413299648|NONE      |WORK:|-\n{\n"
            "0|0|0.000000|0|NONE      ||[WORK:\\DOCS]\n{\n"
            "0|32|2048.000000|412895723|NONE      |LETTER.DOC|-\n}\n"
            "0|0|0.000000|0|NONE      ||[WORK:]\n{\n"
            "0|16|-1.000000|406077440|NONE      |DOCS|-\n"
            "0|32|1234.000000|392398245|NONE      |README.TXT|[Read me first]\n}\n}\n");
  catalog.changed = true;
  ASSERT_TRUE(WriteCatalogNodes("D:\\OUT.CAT"));
  EXPECT_EQ(dir.Read("OUT.CAT"), kNineLines);
  EXPECT_FALSE(catalog.changed);
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT", "OUT.CAT"}));  // no scratch file left
}

TEST_F(CatalogFileTest, TreeBuiltByInsertionWritesTheNineLines) {
  BuildNineLineTree();
  ASSERT_TRUE(WriteCatalogNodes("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
}

TEST_F(CatalogFileTest, RoundTripKeepsOrderFieldsAndCommentStates) {
  CatalogNode* a = Add(catalog.root, "MY DISK:", 24, 1457664, 413299648, "volume note",
                       "C LANG", -42);
  CatalogNode* listing = Add(a, "", 0, 0, 0, "MY DISK:");
  Append(listing, "ZED.TXT");              // file order, not name order
  Append(listing, "ALPHA.TXT", "");        // empty comment stays empty
  Append(listing, "FULL.TXT", std::string(80, '~').c_str());
  Append(listing, "X Y Z.DOC", "blank name and \xE4 CP437");
  CatalogNode* big = Append(listing, "HUGE.DAT");
  big->bytes = 549755813888.0;  // 2^39
  big->stamp = -1740000000;     // 2044 and on stay negative
  big->diskNumber = 2147483647;
  CatalogNode* archiveListing = Add(a, "", 0, 0, 0, "MY DISK:\\PACK.ZIP");
  CatalogNode* member = Append(archiveListing, "MEMBER.C");
  member->attr = 0;
  member->SetCategory("SPRDSHEETS");
  Add(catalog.root, ":", 24, 0, 413299648, nullptr, "GENERAL   ", 3);  // a disk without label
  CatalogNode* empty = Add(catalog.root, "Z:", 24, 0, 413299648);
  Add(empty, "", 0, 0, 0, "");  // listing without entries, empty path

  std::string before = Describe(catalog.root);
  ASSERT_TRUE(WriteCatalogNodes("D:\\CAT.DAT"));
  std::string text = dir.Read("CAT.DAT");
  NewCatalog();
  ASSERT_TRUE(ReadCatalogNodes("D:\\CAT.DAT"));
  EXPECT_FALSE(catalog.catalogIoError);
  EXPECT_EQ(Describe(catalog.root), before);
  ASSERT_TRUE(WriteCatalogNodes("D:\\AGAIN.DAT"));
  EXPECT_EQ(dir.Read("AGAIN.DAT"), text);
}

TEST_F(CatalogFileTest, EmptyCatalogueIsAnEmptyFile) {
  ASSERT_TRUE(WriteCatalogNodes("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"), "");
  ReadText("");
  EXPECT_EQ(catalog.root->child, nullptr);
  EXPECT_FALSE(catalog.catalogIoError);
}

TEST_F(CatalogFileTest, RemovedEntriesAreLeftOutWithTheFlagsRight) {
  CatalogNode* v = Add(catalog.root, "V:", 24, 0, 413299648);
  CatalogNode* l1 = Add(v, "", 0, 0, 0, "V:");
  Append(l1, "A");
  Append(l1, kDeletedName, "removed with comment");
  Append(l1, "B");
  Append(l1, kDeletedName);
  CatalogNode* l0 = Add(v, "", 0, 0, 0, "V:\\GONE");
  Append(l0, kDeletedName);
  Add(catalog.root, kDeletedName, 24, 0, 0);  // a removed volume after the last one kept
  ASSERT_TRUE(WriteCatalogNodes("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"),
            "0 24 0 413299648 NONE      FFTV:\r\n"
            "0 0 0 0 NONE      TTF\r\n"
            "V:\\GONE\r\n"
            "0 0 0 0 NONE      TFT\r\n"
            "V:\r\n"
            "0 32 0 0 NONE      FTFA\r\n"
            "0 32 0 0 NONE      FFFB\r\n");
}

TEST_F(CatalogFileTest, FieldsAreNormalisedAsTheyAreRead) {
  const struct {
    std::string line;
    std::string expected;  // Describe of the one node
  } cases[] = {
      // a date alone moves into the date half
      {"0 0 0 6306 NONE      FFFA\r\n", "0|0|0.000000|413270016|NONE      |A|-\n"},
      {"0 0 0 65536 NONE      FFFA\r\n", "0|0|0.000000|65536|NONE      |A|-\n"},
      {"0 0 0 -5 NONE      FFFA\r\n", "0|0|0.000000|-5|NONE      |A|-\n"},
      // attr modulo 256, a real with fraction and exponent, a plus sign
      {"-3 300 1.5E3 +7 NONE      FFFA\r\n", "-3|44|1500.000000|458752|NONE      |A|-\n"},
      // tabs and line breaks between numbers
      {"\t1\t2\r\n3 0 X         FFFA\r\n", "1|2|3.000000|0|X         |A|-\n"},
      // a short category line, names and categories with blanks
      {"0 0 0 0 AB\r\n", "0|0|0.000000|0|AB        ||-\n"},
      {"0 0 0 0  A B      FFF  NAME  \r\n", "0|0|0.000000|0| A B      |  NAME  |-\n"},
      // a name longer than 12 characters is cut, the rest of the line skipped
      {"0 0 0 0 NONE      FFFABCDEFGHIJKLMNOP\r\n", "0|0|0.000000|0|NONE      |ABCDEFGHIJKL|-\n"},
      // only a capital T sets a flag
      {"0 0 0 0 NONE      tttA\r\n", "0|0|0.000000|0|NONE      |A|-\n"},
      // LF and CR alone end lines too; no final line end
      {"0 0 0 0 NONE      TFFA\nnote", "0|0|0.000000|0|NONE      |A|[note]\n"},
      {"0 0 0 0 NONE      TFFA\rnote\r", "0|0|0.000000|0|NONE      |A|[note]\n"},
      // the end-of-file mark ends the text
      {"0 0 0 0 NONE      FFFA\r\n\x1A" "0 0 0 0 NONE      FFFB\r\n",
       "0|0|0.000000|0|NONE      |A|-\n"},
      {"0 0 0 0 NONE      TFFA\r\nab\x1A" "cd\r\n", "0|0|0.000000|0|NONE      |A|[ab]\n"},
  };
  for (const auto& c : cases) {
    NewCatalog();
    ReadText(c.line);
    EXPECT_FALSE(catalog.catalogIoError) << c.line;
    EXPECT_EQ(Describe(catalog.root), c.expected) << c.line;
  }
  NewCatalog();
  ReadText("0 0 0 6306 NONE      FFFA\r\n");
  ASSERT_TRUE(WriteCatalogNodes("D:\\OUT.DAT"));
  EXPECT_EQ(dir.Read("OUT.DAT"), "0 0 0 413270016 NONE      FFFA\r\n");
}

TEST_F(CatalogFileTest, NumbersOfEveryLengthReadAsTheirValue) {
  // Every length from one digit to twelve, with and without a sign and leading zeros, in every
  // field, many to a file (so lines fall at every place of the read buffer): each reads as its
  // value, or a number beyond 32 bits stops the reading as a format error.
  std::mt19937_64 random(9);
  std::string text = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  std::vector<std::array<int64_t, 4>> expected;
  const int lines = 20000;
  for (int i = 0; i < lines; ++i) {
    std::array<int64_t, 4> values{};
    std::string line;
    for (int f = 0; f < 4; ++f) {
      const int digits = 1 + static_cast<int>(random() % 10);
      int64_t v = static_cast<int64_t>(random() % 10000000000ULL);
      for (int d = digits; d < 10; ++d) v /= 10;
      if (f != 2 && v > INT32_MAX) v %= INT32_MAX;
      const bool negative = random() % 4 == 0;
      const int zeros = random() % 5 == 0 ? 1 + static_cast<int>(random() % 2) : 0;
      std::string digitsText = std::string(zeros, '0') + std::to_string(v);
      if (digitsText.size() > 10) digitsText = std::to_string(v);  // ten digits at most
      values[f] = negative ? -v : v;
      line += (negative ? "-" : "") + digitsText + " ";
    }
    expected.push_back(values);
    text += line + "NONE      F" + (i + 1 < lines ? "T" : "F") + "FN" + std::to_string(i) + "\r\n";
  }
  ReadText(text);
  ASSERT_FALSE(catalog.catalogIoError);
  CatalogNode* e = catalog.root->child->child->child;
  for (int i = 0; i < lines; ++i, e = e->next) {
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->diskNumber, expected[i][0]) << i;
    ASSERT_EQ(e->attr, static_cast<uint8_t>(expected[i][1])) << i;
    ASSERT_EQ(e->bytes, static_cast<double>(expected[i][2])) << i;
    ASSERT_EQ(e->stamp, NormaliseStamp(expected[i][3])) << i;
  }
  for (const char* tooLong : {"12345678901 0 0 0 NONE      FFFA\r\n", "0 0 0 2147483648 NONE      FFFA\r\n",
                              "0 0 0 -2147483649 NONE      FFFA\r\n", "0 0 0 12x NONE      FFFA\r\n"}) {
    NewCatalog();
    dir.Write("CAT.DAT", tooLong);
    EXPECT_EQ(ReadCatalogNodes("D:\\CAT.DAT").ioCode, kBadNumericFormat) << tooLong;
  }
}

TEST_F(CatalogFileTest, LongCommentIsCutAndTheNextLineStillReads) {
  ReadText("0 24 0 0 NONE      TFTV:\r\n" + std::string(100, 'c') + "\r\n" +
           "0 0 0 0 NONE      TFF\r\nV:\r\n");
  EXPECT_FALSE(catalog.catalogIoError);
  ASSERT_NE(catalog.root->child, nullptr);
  EXPECT_EQ(catalog.root->child->CommentText(), std::string(80, 'c'));
  ASSERT_NE(catalog.root->child->child, nullptr);
  EXPECT_EQ(catalog.root->child->child->CommentText(), "V:");
}

TEST_F(CatalogFileTest, ListingPathsOfAnyDepthAreKeptWholeOnTheirLines) {
  // Listings (the children of volumes) carry paths up to 4096 characters, written whole on
  // their line and read back whole; a comment anywhere else is still a user's, cut at 80.
  const std::string deep = "DEEP:" + [] {
    std::string p;
    for (int level = 0; level < 100; ++level) p += "\\LEVEL" + std::to_string(level) + "~1.DIR";
    return p;
  }();
  ASSERT_GT(deep.size(), 1000u);
  const std::string tooLong = "DEEP:\\" + std::string(kMaxListingPath + 20, 'x');
  ReadText("0 24 0 0 NONE      TFTDEEP:\r\n" + std::string(100, 'v') + "\r\n" +
           "0 0 0 0 NONE      TTT\r\n" + deep + "\r\n" +
           "0 32 1 0 NONE      TFFLAST.TXT\r\n" + std::string(100, 'e') + "\r\n" +
           "0 0 0 0 NONE      TFT\r\n" + tooLong + "\r\n0 32 2 0 NONE      FFFX\r\n");
  EXPECT_FALSE(catalog.catalogIoError);
  CatalogNode* volume = catalog.root->child;
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->CommentText(), std::string(80, 'v'));
  ASSERT_NE(volume->child, nullptr);
  EXPECT_EQ(volume->child->CommentText(), deep);
  EXPECT_EQ(volume->child->child->CommentText(), std::string(80, 'e'));
  ASSERT_NE(volume->child->next, nullptr);
  EXPECT_EQ(volume->child->next->CommentText(), tooLong.substr(0, kMaxListingPath));
  EXPECT_EQ(FindByPath(deep), volume->child);
  EXPECT_EQ(FindByPath(deep.substr(0, 80)), nullptr) << "a cut path names no listing";

  ASSERT_TRUE(WriteCatalogNodes("D:\\OUT.DAT"));
  const std::string written = dir.Read("OUT.DAT");
  EXPECT_NE(written.find("\r\n" + deep + "\r\n"), std::string::npos);
  ReadText(written);
  EXPECT_EQ(catalog.root->child->child->CommentText(), deep);
}

TEST_F(CatalogFileTest, AFileOfMoreCategoriesThanCanBeHeldStopsAsShortOfMemory) {
  // Every node may carry a category of its own; the table holds 65,535 different ones.
  std::string text = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  const int entries = 70000;
  for (int i = 0; i < entries; ++i) {
    char category[11];
    std::snprintf(category, sizeof category, "C%09d", i);
    text += std::string("0 32 1 0 ") + category + "F" + (i + 1 < entries ? "T" : "F") + "FF" + std::to_string(i) + "\r\n";
  }
  dir.Write("CAT.DAT", text);
  const CatalogReadResult result = ReadCatalogNodes("D:\\CAT.DAT");
  EXPECT_TRUE(result.memoryLow);
  EXPECT_EQ(result.ioCode, 0);
  NewCatalog();
  EXPECT_EQ(categories::InUse(), 0u) << "discarding the nodes gives every text back";
  // The same file with a handful of categories reads whole.
  for (size_t at = text.find(" C0"); at != std::string::npos; at = text.find(" C0", at + 1))
    text.replace(at + 1, 10, "C" + std::string(8, '0') + text[at + 10]);
  ReadText(text);
  EXPECT_FALSE(catalog.memoryLow);
  EXPECT_EQ(CountNodes(catalog.root), static_cast<size_t>(entries) + 2);
  EXPECT_EQ(categories::InUse(), 11u) << "NONE and ten others";
}

TEST_F(CatalogFileTest, LinesLongerThanTheReadBufferAreCutAndSkipped) {
  const std::string huge(700000, 'n');
  ReadText("0 24 0 0 NONE      TFTV" + huge + "\r\n" + huge + "\r\n" +
           "0 0 0 0 NONE      TFT\r\nV:\r\n0 32 1 0 NONE      FTF" + huge + "\n" +
           "0 32 2 0 NONE      FFFLAST\r\n");
  EXPECT_FALSE(catalog.catalogIoError);
  EXPECT_EQ(Describe(catalog.root),
            "0|24|0.000000|0|NONE      |Vnnnnnnnnnnn|[" + std::string(80, 'n') + "]\n{\n"
            "0|0|0.000000|0|NONE      ||[V:]\n{\n"
            "0|32|1.000000|0|NONE      |nnnnnnnnnnnn|-\n"
            "0|32|2.000000|0|NONE      |LAST|-\n}\n}\n");
}

TEST_F(CatalogFileTest, TheReadSaysWhatStoppedItAndShowsNothing) {
  std::string lowMemory = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  for (int i = 0; i < 20; ++i)
    lowMemory += "0 32 1 0 NONE      F" + std::string(i < 19 ? "T" : "F") + "FFILE" + std::to_string(i) + "\r\n";
  const struct {
    const char* what;
    std::string text;  // "<none>": no file at all
    int64_t heap;
    bool opened;
    int ioCode;
    bool memoryLow;
    uint64_t nodes;
  } cases[] = {
      {"the nine lines", kNineLines, kDefaultHeapBytes, true, 0, false, 6},
      {"a bad number on the second node", kNineLines.substr(0, kNineLines.find("\r\n") + 2) + "0 0 x 0 NONE      TTT\r\n",
       kDefaultHeapBytes, true, kBadNumericFormat, false, 2},
      {"children below an entry", "0 24 0 0 NONE      FFT\r\n0 0 0 0 NONE      FFT\r\n0 0 0 0 NONE      FFT\r\n"
                                  "0 0 0 0 NONE      FFFDEEP\r\n", kDefaultHeapBytes, true, kBadNumericFormat, false, 3},
      {"memory runs short", lowMemory, 322 + 55 + 55 + 81 + 10 * 55, true, 0, true, 12},
      {"no such file", "<none>", kDefaultHeapBytes, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    HeapSetBudget(c.heap);
    NewCatalog();
    std::filesystem::remove(dir / "CAT.DAT");
    if (c.text != "<none>") dir.Write("CAT.DAT", c.text);
    TheScreen().WriteString(1, 22, std::string(80, '#'), 7);
    const CatalogReadResult result = ReadCatalogNodes("D:\\CAT.DAT");
    EXPECT_EQ(result.opened, c.opened);
    EXPECT_EQ(result.ioCode, c.ioCode);
    EXPECT_EQ(result.memoryLow, c.memoryLow);
    EXPECT_EQ(result.nodesRead, c.nodes);
    EXPECT_EQ(CountNodes(catalog.root), c.nodes);
    EXPECT_EQ(catalog.catalogIoError, c.ioCode != 0);
    EXPECT_EQ(catalog.memoryLow, c.memoryLow);
    EXPECT_EQ(PendingIoResult(), 0);
    EXPECT_EQ(Row22(), std::string(80, '#')) << "the reader shows nothing";
  }
}

TEST_F(CatalogFileTest, ProgressIsToldEvery1024NodesAfterTheOpening) {
  std::string text = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  for (int i = 0; i < 2100; ++i)
    text += "0 32 1 0 NONE      F" + std::string(i < 2099 ? "T" : "F") + "FF" + std::to_string(i) + "\r\n";
  dir.Write("CAT.DAT", text);
  std::vector<std::string> told;
  ReadCatalogNodes(
      "D:\\CAT.DAT", [&] { told.push_back("opened"); },
      [&](uint64_t n) { told.push_back(std::to_string(n)); });
  EXPECT_EQ(told, (std::vector<std::string>{"opened", "1024", "2048"}));
}

TEST_F(CatalogFileTest, TheWriteSaysWhatFailedAndShowsNothing) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string name;
    bool save;  // SaveCatalogFile (backup first) rather than WriteCatalogNodes
    bool backupFailed;
    int ioCode;
  } cases[] = {
      {"a full disk", [] { SetWriteFault(1, kDiskWriteError); }, "D:\\CAT.DAT", false, false, kDiskWriteError},
      {"a read-only file",
       [this] {
         dir.Write("CAT.DAT", "old");
         std::filesystem::permissions(dir / "CAT.DAT", std::filesystem::perms::owner_write,
                                      std::filesystem::perm_options::remove);
       },
       "D:\\CAT.DAT", false, false, kAccessDenied},
      {"the backup copy fails",
       [this] {
         dir.Write("CAT.DAT", "old");
         SetHardLinksRefused(true);  // a medium without links: the backup is a copy
         SetWriteFault(1, kDiskWriteError);
       },
       "D:\\CAT.DAT", true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add);
      std::filesystem::remove_all(entry.path());
    }
    SetUp();
    BuildNineLineTree();
    catalog.changed = true;
    c.arrange();
    TheScreen().WriteString(1, 22, std::string(80, '#'), 7);
    const CatalogWriteResult result = c.save ? SaveCatalogFile(c.name) : WriteCatalogNodes(c.name);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.backupFailed, c.backupFailed);
    EXPECT_EQ(result.ioCode, c.ioCode);
    EXPECT_TRUE(catalog.catalogIoError);
    EXPECT_TRUE(catalog.changed);
    EXPECT_EQ(PendingIoResult(), 0);
    EXPECT_EQ(Row22(), std::string(80, '#')) << "the writer shows nothing";
    ClearFaults();
  }
}

TEST_F(CatalogFileTest, AFileCutShortIsDamagedUnlessItsTreeIsWhole) {
  // A file cut short (as a full disk or a kill left it) ends in the middle of a node line, or
  // promises by a flag a node or a comment that is not there: the format error, never a tree
  // read in part without a word. Only a cut inside the last line (a comment) leaves a tree
  // that is whole.
  const size_t lastLine = kNineLines.rfind("Read me first");
  for (size_t cut = 0; cut <= kNineLines.size(); ++cut) {
    NewCatalog();
    ReadText(kNineLines.substr(0, cut));
    const bool whole = cut == 0 || cut > lastLine;
    EXPECT_EQ(catalog.catalogIoError, !whole) << cut << ": " << kNineLines.substr(0, cut);
    EXPECT_FALSE(catalog.memoryLow) << cut;
    EXPECT_EQ(PendingIoResult(), 0) << cut;
  }
}

TEST_F(CatalogFileTest, ATreeThatEndsBeforeItsFileOrPromisesMoreThanItHoldsIsDamaged) {
  const std::string volume = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  const struct {
    const char* what;
    std::string text;
    bool damaged;
  } cases[] = {
      {"the nine lines", kNineLines, false},
      {"blanks, empty lines and tabs after the tree", kNineLines + "\r\n  \r\n\t\n\n", false},
      {"anything after the end mark", kNineLines + "\x1A" "0 0 0 0 NONE      FFFX\r\n", false},
      {"an empty file", "", false},
      {"only blanks and line ends", " \r\n\r\n\t ", false},
      {"an empty comment last, with its line end", volume + "0 32 1 0 NONE      TFFA\r\n\r\n", false},
      {"another volume after the last", kNineLines + "0 24 0 0 NONE      FFFOTHER:\r\n", true},
      {"a stray line after the tree", kNineLines + "garbage\r\n", true},
      {"the next flag on the last entry", volume + "0 32 1 0 NONE      FTFA\r\n", true},
      {"the next flag, then the end mark", volume + "0 32 1 0 NONE      FTFA\r\n\x1A" "0 32 1 0 NONE      FFFB\r\n", true},
      {"the children flag on the last volume", "0 24 0 0 NONE      FFTV:\r\n", true},
      {"the children flag on a listing", "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      FFT\r\n", true},
      {"the comment flag on the last line", volume + "0 32 1 0 NONE      TFFA", true},
      {"the comment flag on the last line, line end and all", volume + "0 32 1 0 NONE      TFFA\r\n", true},
      {"a short line, flags and all left out, then more", volume + "0 32 1 0 NO\r\n", false},
      {"the end in the middle of the numbers", volume + "0 32 1", true},
      {"the end in the middle of the category", volume + "0 32 1 0 NO", true},
      // What two writers of one file made of it: a line of one broken into by the other.
      // The broken flag ends the chain early; the rest of the file must not be dropped.
      {"a broken flag ends the entries early", volume + "0 32 1 0 NONE      FTFA\r\n0 32 1 0 NO0 32 1 0 NONE      "
                                               "FTFC\r\n0 32 1 0 NONE      FFFD\r\n", true},
  };
  for (const auto& c : cases) {
    NewCatalog();
    ReadText(c.text);
    EXPECT_EQ(catalog.catalogIoError, c.damaged) << c.what;
    EXPECT_EQ(PendingIoResult(), 0) << c.what;
    // The damaged file is as it was; the reader only reads.
    EXPECT_EQ(dir.Read("CAT.DAT"), c.text) << c.what;
  }
}

TEST_F(CatalogFileTest, TwoWritersMixingTheirLinesInOneFileMakeADamagedFileNeverAPartTree) {
  // Two runs writing one scratch file at once, each from its own offset in blocks of its own:
  // what is left at every offset is the byte of whoever wrote there last. Two catalogues of
  // different lines (one with comments, one of other names), mixed at many block sizes and
  // turns: each mix reads as one of the two whole, or is refused.
  auto make = [&](int entries, bool comments, const std::string& stem) {
    std::string text = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
    for (int i = 0; i < entries; ++i) {
      text += "0 32 " + std::to_string(i * 7) + " 413299648 NONE      " + (comments ? "T" : "F") +
              (i + 1 < entries ? "T" : "F") + "F" + stem + std::to_string(i) + "\r\n";
      if (comments) text += "note " + std::to_string(i) + "\r\n";
    }
    return text;
  };
  const std::string a = make(3000, true, "A");
  const std::string b = make(3000, false, "LONGER");
  int mixes = 0, refused = 0;
  for (size_t block : {size_t{512}, size_t{4096}, size_t{65536}}) {
    for (int turn = 1; turn < 8; ++turn) {
      // a writes its first `turn` blocks, then they alternate, one block each; b truncated the
      // file when it started, so a's later blocks leave a hole of zeros before them.
      std::string mixed;
      auto put = [&](const std::string& from, size_t offset) {
        if (offset >= from.size()) return;
        const size_t n = std::min(block, from.size() - offset);
        if (mixed.size() < offset + n) mixed.resize(offset + n, '\0');
        mixed.replace(offset, n, from, offset, n);
      };
      size_t ia = 0, ib = 0;
      for (int i = 0; i < turn; ++i, ia += block) put(a, ia);
      mixed.clear();  // b's open truncates
      while (ia < a.size() || ib < b.size()) {
        put(a, ia);
        ia += block;
        put(b, ib);
        ib += block;
      }
      if (mixed == a || mixed == b) continue;
      ++mixes;
      NewCatalog();
      ReadText(mixed);
      if (catalog.catalogIoError) {
        ++refused;
        continue;
      }
      ADD_FAILURE() << "a mix at block " << block << ", turn " << turn << " read as a tree of "
                    << CountNodes(catalog.root) << " nodes without a word";
    }
  }
  EXPECT_GT(mixes, 10);
  EXPECT_EQ(refused, mixes);
}

TEST_F(CatalogFileTest, BinaryGarbageNeverCrashes) {
  std::mt19937 random(1992);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 600, '\0');
    for (char& b : bytes) {
      int r = random() % 8;
      b = r == 0 ? 'T' : r == 1 ? ' ' : r == 2 ? '\n' : r == 3 ? '0' + random() % 10
                                                              : static_cast<char>(random());
    }
    NewCatalog();
    for (int i = 0; i < 4; ++i) Keys().Add(keys::kEnter);
    ReadText(bytes);
    while (Keys().Remaining()) TheKeyboard().ReadKey();
    TheKeyboard().Flush();
    EXPECT_LE(CountNodes(catalog.root), bytes.size());
  }
}

TEST_F(CatalogFileTest, MissingFileIsNotOpenedAndShowsNothing) {
  BuildNineLineTree();
  bool told = false;
  EXPECT_FALSE(ReadCatalogNodes("D:\\NONE.CAT", [&] { told = true; }));
  EXPECT_FALSE(told);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_FALSE(catalog.catalogIoError);
}

TEST_F(CatalogFileTest, AMillionLinesReadAndWriteBack) {
  std::string text = "7 24 0 413299648 NONE      FFTBIG:\r\n0 0 0 0 NONE      TFTBIG:\r\nBIG:\r\n";
  const int entries = 999998;
  text.reserve(entries * 40);
  for (int i = 0; i < entries; ++i)
    text += "7 32 " + std::to_string(i) + " 413299648 NONE      F" + (i + 1 < entries ? "T" : "F") +
            "FF" + std::to_string(i) + ".DAT\r\n";
  int64_t before = HeapFree();
  ReadText(text);
  EXPECT_FALSE(catalog.catalogIoError);
  EXPECT_EQ(CountNodes(catalog.root), 1000000u);
  EXPECT_EQ(before - HeapFree(), 1000000 * kNodeHeapBytes + kCommentHeapBytes);
  ASSERT_TRUE(WriteCatalogNodes("D:\\OUT.DAT"));
  EXPECT_TRUE(dir.Read("OUT.DAT") == text);
}

// ---- Writing and the backup ----

TEST_F(CatalogFileTest, BackupNameReplacesTheExtensionOfTheFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"CAT.DAT", "CAT.BAK"},       {"CATALOG", "CATALOG.BAK"},
      {"C:\\DATA.V1\\CAT", "C:\\DATA.V1\\CAT.BAK"}, {"CAT.", "CAT.BAK"},
      {"A:FILE.X", "A:FILE.BAK"},   {"A:.X\\B", "A:.X\\B.BAK"},
      {"dvlog.cat", "dvlog.BAK"},   {"C:\\D\\X.Y.Z", "C:\\D\\X.Y.BAK"},
      {"OLD.D/CAT", "OLD.D/CAT.BAK"},  // "/" ends a directory as "\" does: no extension
  };
  for (const auto& [name, backup] : cases) EXPECT_EQ(BackupName(name), backup) << name;
}

TEST_F(CatalogFileTest, SaveCopiesTheOldFileToItsBackupFirst) {
  // Several blocks of the copy, and every byte value: the end-of-file mark and line ends are
  // copied like any other byte. Where the medium allows, the old file itself becomes the backup
  // (no byte copied); elsewhere it is copied.
  std::string old;
  for (int i = 0; i < 2500000; ++i) old.push_back(static_cast<char>(i * 7 % 256));
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "hard link" : "copy");
    SetHardLinksRefused(!links);
    std::filesystem::remove(dir / "NEW");
    dir.Write("CAT.DAT", old);
    dir.Write("CAT.BAK", "an older backup that is replaced");
    struct stat before {};
    ASSERT_EQ(stat((dir / "CAT.DAT").c_str(), &before), 0);
    NewCatalog();
    BuildNineLineTree();
    catalog.changed = true;
    ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.BAK"), old);
    EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
    EXPECT_FALSE(catalog.changed);
    struct stat backup {}, written {};
    ASSERT_EQ(stat((dir / "CAT.BAK").c_str(), &backup), 0);
    ASSERT_EQ(stat((dir / "CAT.DAT").c_str(), &written), 0);
    EXPECT_EQ(backup.st_ino == before.st_ino, links) << "the backup is the old file itself";
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_EQ(written.st_nlink, 1u) << "nothing is shared once the new file is in place";
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"})) << "no scratch file left";

    ASSERT_TRUE(SaveCatalogFile("D:\\NEW"));  // no old file: no backup
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.BAK"));
    EXPECT_EQ(dir.Read("NEW"), kNineLines);
  }
}

TEST_F(CatalogFileTest, ALinkInTheBackupsPlaceIsReplacedNeverFollowed) {
  // Whatever a link at the backup's name points to stays as it was.
  dir.Write("ELSEWHERE.TXT", "not a backup");
  std::filesystem::create_symlink(dir / "ELSEWHERE.TXT", dir / "CAT.BAK");
  for (bool links : {true, false}) {
    SetHardLinksRefused(!links);
    dir.Write("CAT.DAT", "the old catalogue\r\n");
    NewCatalog();
    BuildNineLineTree();
    ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("ELSEWHERE.TXT"), "not a backup");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "CAT.BAK"));
    EXPECT_EQ(dir.Read("CAT.BAK"), "the old catalogue\r\n");
    std::filesystem::remove(dir / "CAT.BAK");
    std::filesystem::create_symlink(dir / "ELSEWHERE.TXT", dir / "CAT.BAK");
  }
}

TEST_F(CatalogFileTest, SavingABackupNamedFileDoesNotCopyItOntoItself) {
  dir.Write("CAT.BAK", "old contents\r\n");
  BuildNineLineTree();
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.BAK"));
  EXPECT_EQ(dir.Read("CAT.BAK"), kNineLines);
}

TEST_F(CatalogFileTest, FailedWriteAfterTheBackupKeepsTheOldFileAndTheBackup) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "hard link" : "copy");
    std::filesystem::remove(dir / "CAT.BAK");
    dir.Write("CAT.DAT", kNineLines);
    NewCatalog();
    BigCatalogue(60000);  // several blocks of the write
    catalog.changed = true;
    SetHardLinksRefused(!links);
    // The backup is no write (a link) or one (a copy of one block); the catalogue's own second
    // block fails.
    SetWriteFault(links ? 2 : 3, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(SaveCatalogFile("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
    EXPECT_EQ(dir.Read("CAT.BAK"), kNineLines);
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"}));
    EXPECT_TRUE(catalog.changed);
    ClearFaults();
  }
}

TEST_F(CatalogFileTest, RewritingKeepsTheFileModeAndALinkToTheFile) {
  namespace fs = std::filesystem;
  // A private catalogue stays private, and so does its backup.
  dir.Write("CAT.DAT", "0 24 1 1 NONE      FFFOLD:\r\n");
  fs::permissions(dir / "CAT.DAT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  BuildNineLineTree();
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(fs::status(dir / "CAT.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::status(dir / "CAT.BAK").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A catalogue name that is a link to a file stays a link; the linked file gets the content.
  dir.Write("REAL/KEPT.CAT", "old\r\n");
  fs::create_symlink(dir / "REAL" / "KEPT.CAT", dir / "LINKED.CAT");
  ASSERT_TRUE(WriteCatalogNodes("D:\\LINKED.CAT"));
  EXPECT_TRUE(fs::is_symlink(dir / "LINKED.CAT"));
  EXPECT_EQ(dir.Read("REAL/KEPT.CAT"), kNineLines);

  // A link to a file on another file system, where no rename reaches: the file is replaced
  // through a scratch copy beside it, never truncated in place.
  struct stat here {}, shm {};
  if (stat(dir.Path().c_str(), &here) == 0 && stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev) {
    fs::path far = fs::path("/dev/shm") / ("dorvane-far-" + std::to_string(getpid()) + ".CAT");
    { std::ofstream(far) << "old\r\n"; }
    fs::create_symlink(far, dir / "FAR.CAT");
    EXPECT_TRUE(WriteCatalogNodes("D:\\FAR.CAT"));
    std::ifstream in(far, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, kNineLines);
    EXPECT_TRUE(fs::is_symlink(dir / "FAR.CAT"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT", "FAR.CAT", "LINKED.CAT", "REAL"}));
    fs::remove(far);
  }
}

}  // namespace
