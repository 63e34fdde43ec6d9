// The catalogue file: the exact line format, round trips, damaged and hostile input, the
// memory guard, the backup copy and the write that never damages the file already on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives.h"
#include "platform/heap.h"
#include "platform/io_result.h"
#include "support/harness.h"

namespace {

const std::string kNineLines =
    "0 24 362496 413299648 NONE      FFTWORK:\r\n"
    "0 0 0 0 NONE      TTT\r\n"
    "WORK:\\DOCS\r\n"
    "0 32 2048 412895723 NONE      FFFLETTER.DOC\r\n"
    "0 0 0 0 NONE      TFT\r\n"
    "WORK:\r\n"
    "0 16 -1 406077440 NONE      FTFDOCS\r\n"
    "0 32 1234 392398245 NONE      TFFREADME.TXT\r\n"
    "Read me first\r\n";

CatalogNode* Add(CatalogNode* parent, const std::string& name, uint8_t attr, double bytes,
                 int32_t stamp, const char* comment = nullptr,
                 const std::string& category = "NONE", int32_t disk = 0) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->bytes = bytes;
  node->stamp = stamp;
  node->diskNumber = disk;
  node->SetCategory(category);
  if (comment) node->comment = Comment::Make(comment);
  ClearLinks(node);
  InsertSorted(node, parent);
  return node;
}

// Appends after the last child, as the reader links nodes (keeps file order in hand-built trees).
CatalogNode* Append(CatalogNode* parent, const std::string& name, const char* comment = nullptr) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = 32;
  node->SetCategory("NONE");
  if (comment) node->comment = Comment::Make(comment);
  node->parent = parent;
  CatalogNode** link = &parent->child;
  while (*link) link = &(*link)->next;
  *link = node;
  return node;
}

void BuildNineLineTree() {
  CatalogNode* work = Add(catalog.root, "WORK:", 24, 362496, 413299648);
  CatalogNode* rootListing = Add(work, "", 0, 0, 0, "WORK:");
  Add(rootListing, "DOCS", 16, -1, 406077440);
  Add(rootListing, "README.TXT", 32, 1234, 392398245, "Read me first");
  CatalogNode* docs = Add(work, "", 0, 0, 0, "WORK:\\DOCS");
  Add(docs, "LETTER.DOC", 32, 2048, 412895723);
}

// Every field of every node, depth first, one line a node.
std::string Describe(const CatalogNode* parent) {
  std::string out;
  for (const CatalogNode* p = parent->child; p; p = p->next) {
    out += std::to_string(p->diskNumber) + "|" + std::to_string(p->attr) + "|" +
           std::to_string(p->bytes) + "|" + std::to_string(p->stamp) + "|" + p->Category() +
           "|" + p->Name() + "|" + (p->comment ? "[" + p->CommentText() + "]" : "-") + "\n";
    if (p->parent != parent) out += "(bad parent)\n";
    if (p->child) out += "{\n" + Describe(p) + "}\n";
  }
  return out;
}

size_t CountNodes(const CatalogNode* parent) {
  size_t n = 0;
  for (const CatalogNode* p = parent->child; p; p = p->next) n += 1 + CountNodes(p);
  return n;
}

class CatalogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('D', dir.Path().string());
    NewCatalog();
  }
  void TearDown() override {
    ClearFaults();
    HeapSetBudget(kDefaultHeapBytes);
  }
  std::string Row22() { return ScreenText(1, 22, 80); }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads text from D:\CAT.DAT; the file itself must not change.
  void ReadText(const std::string& text) {
    dir.Write("CAT.DAT", text);
    ASSERT_TRUE(ReadCatalogNodes("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.DAT"), text);
  }
  TempDir dir;
};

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
      {"0 0 0 0 AB", "0|0|0.000000|0|AB        ||-\n"},
      {"0 0 0 0  A B      FFF  NAME  \r\n", "0|0|0.000000|0| A B      |  NAME  |-\n"},
      // a name longer than 12 characters is cut, the rest of the line skipped
      {"0 0 0 0 NONE      FFFABCDEFGHIJKLMNOP\r\n", "0|0|0.000000|0|NONE      |ABCDEFGHIJKL|-\n"},
      // only a capital T sets a flag
      {"0 0 0 0 NONE      tttA\r\n", "0|0|0.000000|0|NONE      |A|-\n"},
      // LF and CR alone end lines too; no final line end
      {"0 0 0 0 NONE      TFFA\nnote", "0|0|0.000000|0|NONE      |A|[note]\n"},
      {"0 0 0 0 NONE      TFFA\rnote\r", "0|0|0.000000|0|NONE      |A|[note]\n"},
      // the end-of-file mark ends the text
      {"0 0 0 0 NONE      FTFA\r\n\x1A" "0 0 0 0 NONE      FFFB\r\n",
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

TEST_F(CatalogFileTest, LongCommentIsCutAndTheNextLineStillReads) {
  ReadText("0 24 0 0 NONE      TFTV:\r\n" + std::string(100, 'c') + "\r\n" +
           "0 0 0 0 NONE      TFF\r\nV:\r\n");
  EXPECT_FALSE(catalog.catalogIoError);
  ASSERT_NE(catalog.root->child, nullptr);
  EXPECT_EQ(catalog.root->child->CommentText(), std::string(80, 'c'));
  ASSERT_NE(catalog.root->child->child, nullptr);
  EXPECT_EQ(catalog.root->child->child->CommentText(), "V:");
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

TEST_F(CatalogFileTest, BadNumbersStopTheReadingWithTheFormatMessage) {
  const std::string cases[] = {
      "12x 24 0 0 NONE      FFFA\r\n",
      kNineLines.substr(0, kNineLines.find("2048")) + "20x8" +
          kNineLines.substr(kNineLines.find("2048") + 4),
      "0 24 0 99999999999 NONE      FFFA\r\n",  // beyond 32 bits
      "0 24 0x10 0 NONE      FFFA\r\n",
      "0 24 1e 0 NONE      FFFA\r\n",
      "0 24 inf 0 NONE      FFFA\r\n",
      "0 24 1e999 0 NONE      FFFA\r\n",
      "- 24 0 0 NONE      FFFA\r\n",
      "0 24 0 0 NONE      FFT\r\n0 0 0 0 NONE      FFT\r\n0 0 0 0 NONE      FFT\r\n"
      "0 0 0 0 NONE      FFT\r\n0 0 0 0 NONE      FFFTOO DEEP\r\n",  // entries have no children
      "0 24 0 0 NONE      FTFA\r\n" + std::string(1000, '9') + " 0 0 0 NONE      FFFB\r\n",
  };
  for (const auto& text : cases) {
    NewCatalog();
    Keys().Add(keys::kEnter);
    ReadText(text);
    EXPECT_TRUE(catalog.catalogIoError) << text;
    EXPECT_NE(Row22().find("IMPROPER NUMERIC FORMAT"), std::string::npos) << text;
    EXPECT_EQ(Keys().Remaining(), 0u) << text;
    EXPECT_EQ(IoResult(), 0) << "the code was taken by the box";
  }
}

TEST_F(CatalogFileTest, TruncatedFileKeepsWhatWasThereWithoutError) {
  // A file cut short (as a full disk left it) reads up to where it ends.
  for (size_t cut : {size_t{0}, size_t{41}, size_t{60}, size_t{150}, kNineLines.size() - 3}) {
    NewCatalog();
    ReadText(kNineLines.substr(0, cut));
    EXPECT_FALSE(catalog.catalogIoError) << cut;
    EXPECT_FALSE(catalog.memoryLow) << cut;
    if (cut >= 41) {
      ASSERT_NE(catalog.root->child, nullptr);
      EXPECT_EQ(catalog.root->child->Name(), "WORK:");
    }
  }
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

TEST_F(CatalogFileTest, LowMemoryStopsTheReadingWithTheAbortBox) {
  std::string text;
  text += "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";
  for (int i = 0; i < 100; ++i)
    text += "0 32 1 0 NONE      F" + std::string(i < 99 ? "T" : "F") + "FFILE" +
            std::to_string(i) + "\r\n";
  // Room for the volume, the listing with its path and a few entries, then the guard.
  HeapSetBudget(322 + 55 + 55 + 81 + 10 * 55);
  Keys().Add(keys::kEnter);
  ReadText(text);
  EXPECT_TRUE(catalog.memoryLow);
  EXPECT_FALSE(catalog.catalogIoError);
  EXPECT_NE(Row22().find(" NOT ENOUGH MEMORY TO READ THIS CATALOG "), std::string::npos);
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_TRUE(TheKeyboard().KeyWaiting()) << "the key is left for the next menu";
  TheKeyboard().ReadKey();
  EXPECT_EQ(CountNodes(catalog.root), 2u + 10u);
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

std::string BigCatalogue(int entries) {
  CatalogNode* v = Add(catalog.root, "BIG:", 24, 0, 413299648);
  CatalogNode* l = Add(v, "", 0, 0, 0, "BIG:");
  for (int i = 0; i < entries; ++i) Append(l, "F" + std::to_string(i) + ".TXT", "some comment");
  return Describe(catalog.root);
}

TEST_F(CatalogFileTest, BackupNameReplacesTheExtensionOfTheFileName) {
  const std::pair<std::string, std::string> cases[] = {
      {"CAT.DAT", "CAT.BAK"},       {"CATALOG", "CATALOG.BAK"},
      {"C:\\DATA.V1\\CAT", "C:\\DATA.V1\\CAT.BAK"}, {"CAT.", "CAT.BAK"},
      {"A:FILE.X", "A:FILE.BAK"},   {"A:.X\\B", "A:.X\\B.BAK"},
      {"dvlog.cat", "dvlog.BAK"},   {"C:\\D\\X.Y.Z", "C:\\D\\X.Y.BAK"},
  };
  for (const auto& [name, backup] : cases) EXPECT_EQ(BackupName(name), backup) << name;
}

TEST_F(CatalogFileTest, SaveCopiesTheOldFileToItsBackupFirst) {
  // Several blocks of the copy, and every byte value: the end-of-file mark and line ends are
  // copied like any other byte.
  std::string old;
  for (int i = 0; i < 25000; ++i) old.push_back(static_cast<char>(i * 7 % 256));
  dir.Write("CAT.DAT", old);
  dir.Write("CAT.BAK", "an older backup that is replaced");
  BuildNineLineTree();
  catalog.changed = true;
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.BAK"), old);
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_FALSE(catalog.changed);

  ASSERT_TRUE(SaveCatalogFile("D:\\NEW"));  // no old file: no backup
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.BAK"));
  EXPECT_EQ(dir.Read("NEW"), kNineLines);
}

TEST_F(CatalogFileTest, SavingABackupNamedFileDoesNotCopyItOntoItself) {
  dir.Write("CAT.BAK", "old contents\r\n");
  BuildNineLineTree();
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.BAK"));
  EXPECT_EQ(dir.Read("CAT.BAK"), kNineLines);
}

TEST_F(CatalogFileTest, FailedBackupLeavesEverythingAsItWas) {
  std::string old(35000, 'x');  // four blocks of the copy
  for (int nth : {1, 2, 4}) {
    dir.Write("CAT.DAT", old);
    std::filesystem::remove(dir / "CAT.BAK");
    NewCatalog();
    std::string tree = BigCatalogue(50);
    catalog.changed = true;
    SetWriteFault(nth, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(SaveCatalogFile("D:\\CAT.DAT")) << nth;
    EXPECT_NE(Row22().find("Disk Write Error"), std::string::npos) << nth;
    TheKeyboard().ReadKey();  // the abort box leaves its key waiting
    EXPECT_EQ(dir.Read("CAT.DAT"), old) << nth;
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"})) << "partial backup erased";
    EXPECT_TRUE(catalog.changed);
    EXPECT_TRUE(catalog.catalogIoError);
    EXPECT_EQ(Describe(catalog.root), tree);
    EXPECT_EQ(IoResult(), 0);
  }
}

TEST_F(CatalogFileTest, FailedWriteLeavesTheOldFileIntactAndChangedSet) {
  // About 230 KB of lines: several blocks, so the fault can hit the first, a middle or the last.
  for (int nth : {1, 2, 4}) {
    dir.Write("CAT.DAT", kNineLines);
    NewCatalog();
    std::string tree = BigCatalogue(6000);
    catalog.changed = true;
    SetWriteFault(nth, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(WriteCatalogNodes("D:\\CAT.DAT")) << nth;
    EXPECT_NE(Row22().find("DISK WRITE ERROR - DISK FULL ?"), std::string::npos) << nth;
    EXPECT_EQ(Keys().Remaining(), 0u) << "one box only";
    EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines) << nth;
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"})) << "scratch file erased";
    EXPECT_TRUE(catalog.changed);
    EXPECT_TRUE(catalog.catalogIoError);
    EXPECT_EQ(Describe(catalog.root), tree);
    ClearFaults();
  }
}

TEST_F(CatalogFileTest, NoScratchFileIsLeftWhileTheErrorBoxWaits) {
  // A run that ends at the box (a closed terminal, a script without keys) must not leave the
  // scratch file beside the catalogue.
  const struct {
    const char* what;
    int faultAt;      // the write that fails, 0 for none
    bool targetIsDir; // the final rename is refused
    const char* message;
  } cases[] = {
      {"first block", 1, false, "DISK WRITE ERROR - DISK FULL ?"},
      {"later block", 3, false, "DISK WRITE ERROR - DISK FULL ?"},
      {"rename", 0, true, "ACCESS DENIED"},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      std::filesystem::remove_all(entry.path());
    if (c.targetIsDir)
      std::filesystem::create_directory(dir / "CAT.DAT");
    else
      dir.Write("CAT.DAT", kNineLines);
    NewCatalog();
    BigCatalogue(6000);
    if (c.faultAt) SetWriteFault(c.faultAt, 101);
    EXPECT_THROW(WriteCatalogNodes("D:\\CAT.DAT"), KeysExhausted) << c.what;
    EXPECT_NE(Row22().find(c.message), std::string::npos) << c.what;
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"})) << c.what;
    ClearFaults();
    IoResult();
  }
}

TEST_F(CatalogFileTest, FailedWriteAfterTheBackupKeepsTheOldFileAndTheBackup) {
  dir.Write("CAT.DAT", kNineLines);
  NewCatalog();
  BigCatalogue(6000);
  catalog.changed = true;
  SetWriteFault(2, 101);  // the backup is one write; the second is the catalogue's first block
  Keys().Add(keys::kEnter);
  EXPECT_FALSE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(dir.Read("CAT.BAK"), kNineLines);
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"}));
  EXPECT_TRUE(catalog.changed);
}

TEST_F(CatalogFileTest, FileThatCannotBeCreatedIsReportedAndChangedStays) {
  BuildNineLineTree();
  catalog.changed = true;
  Keys().Add(keys::kEnter);
  EXPECT_FALSE(WriteCatalogNodes("D:\\NODIR\\CAT.DAT"));
  EXPECT_TRUE(catalog.catalogIoError);
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(Keys().Remaining(), 0u);
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(CatalogFileTest, ReadOnlyFileIsNotReplaced) {
  dir.Write("CAT.DAT", kNineLines);
  std::filesystem::permissions(dir / "CAT.DAT", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  BuildNineLineTree();
  catalog.changed = true;
  Keys().Add(keys::kEnter);
  EXPECT_FALSE(WriteCatalogNodes("D:\\CAT.DAT"));
  EXPECT_NE(Row22().find("ACCESS DENIED"), std::string::npos);
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"}));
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
