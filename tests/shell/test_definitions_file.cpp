// The definitions file: exact bytes written, round trips, and the reading rules for damaged,
// short and foreign files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/run/settings.h"
#include "shell/definitions_file.h"
#include "support/harness.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

// The file the built-in settings give, written under the name C:\DV.DEF.
const std::vector<std::string> kBuiltInLines = {
    "DVLOG.CAT", "0", "7", "4", "11", "7", "0", "4", "3", "14", "7", "0",  // 1-12
    "1", "0", "0", "0", "0",                                               // 13-17
    "*   5  14", "*  20   9", "*  30   9", "*  40  40", "    0  14",        // 18-22
    "    0  65", "    0   5", "    0  12", "*   0  60",                     // 23-26
    "            ", "*.COM", "            ", "*.EXE", "            ", "*.TXT",
    "            ", "*.DOC", "            ", "*.ARC", "            ", "*.ZIP",
    "            ", "*.ARJ", "            ", "*.ZOO", "            ", "            ",  // 27-44
    "1", "1", "C:\\DV.DEF", "DISK",                                        // 45-48
    "DVLIST.EXE", "ARCE.COM", "ZOO.EXE", "PKUNZIP.EXE", "LHARC.EXE", "PAK.EXE", "ARJ.EXE",
    ".", "A",                                                              // 49-57
    "NONE      ", "GAMES     ", "DOS-UTILS ", "EDITORS   ", "FILE-UTILS", "INFO-TEXT ",
    "SPRDSHEETS", "EDUCATION ", "GRAPHICS  ", "COMMUNICAT", "PASCAL    ", "BASIC     ",
    "C LANG    ", "FORTRAN   ", "COBOL     ", "FORTH     ", "ADA       ", "ASSEMBLY  ",
    "HYPERTEXT ", "AI        ", "PRINTERS  ", "HARDWARE  ", "GENERAL   ", "MISC      ",  // 58-81
    "PRINTER_SETUP_STRING",                                                // 82
    "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
    "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",                      // 83-103
    "1", "1", "1",                                                         // 104-106
};

// Every line gets its CR LF, the last one too, so "a" and "b" become "a\r\nb\r\n", and no lines
// give an empty text.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Undoes Join. The CR LF at the very end closes the last line and opens no further one, so a whole
// definitions file gives 106 entries and not 107.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // A tail without its line end gets a tag, so that a file cut short fails its comparison. The
      // loop must stop here: end is npos, and npos + 2 wraps round to 1, which would restart the
      // search at the second byte.
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Every stored field as text, so a failed comparison names the field that differs.
std::string Describe(const Settings& s) {
  // defFile is not in the text: a read ignores the file's name line, so that field may differ
  // after a round trip that is otherwise exact.
  std::ostringstream out;
  out << "catalogFile=" << s.catalogFile << "\ncolors=";
  for (auto c : s.colors) out << c << ",";
  out << "\nflags=" << s.titleScreen << s.autoSort << s.archiveRead << s.includeOn << s.excludeOn
      << "\nlayout=";
  for (auto& f : s.printLayout)
    out << "[" << static_cast<int>(static_cast<uint8_t>(f.printMark)) << " " << f.printColumn
        << " " << f.printWidth << "]";
  out << "\nmasks=";
  for (size_t i = 0; i < 9; ++i) out << "<" << s.excludeMasks[i] << "|" << s.includeMasks[i] << ">";
  out << "\nnumbering=" << int(s.numberingMethod) << " category=" << int(s.currentCategory)
      << "\nautoDiskName=" << s.autoDiskName << "\npaths=" << s.viewerPath << "|" << s.arcPath
      << "|" << s.zooPath << "|" << s.zipPath << "|" << s.lzhPath << "|" << s.pakPath << "|"
      << s.arjPath << "|" << s.scratchPath << "\ntargetDrive=" << s.targetDrive << "\ncategories=";
  for (auto& c : s.categories) out << "<" << c << ">";
  out << "\nprinterSetup=";
  for (auto b : s.printerSetup) out << int(b) << ",";
  out << "\nend=" << s.printSummary << s.allowDuplicates << s.showFileTime;
  return out.str();
}

// Each test gets a fresh platform and its own temporary directory as drive C, so it can write
// through a DOS name such as C:\DV.DEF and look at the same bytes through dir.
class DefinitionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshPlatform();
    MapDrive('C', dir.Path().string());
  }
  // Writes lines to C:\IN.DEF and reads them into the settings.
  void ReadLines(const std::vector<std::string>& lines) {
    dir.Write("IN.DEF", Join(lines));
    ReadDefinitions("C:\\IN.DEF");
  }
  // The result of the write is not looked at here, so callers assert that there are 106 lines
  // before they index into them.
  std::vector<std::string> WrittenLines(const std::string& hostName = "DV.DEF") {
    WriteDefinitions("C:\\" + hostName);
    return SplitCrLf(dir.Read(hostName));
  }
  TempDir dir;
};

TEST_F(DefinitionsFileTest, BuiltInSettingsGiveTheExactFile) {
  ASSERT_EQ(kBuiltInLines.size(), 106u);
  WriteDefinitions("C:\\DV.DEF");
  EXPECT_EQ(dir.Read("DV.DEF"), Join(kBuiltInLines));
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, ReadingTheBuiltInFileChangesNothing) {
  const std::string before = Describe(settings);
  // Start from other values, so that every field has to come from the file.
  settings.catalogFile = "X";
  settings.colors.fill(1);
  settings.titleScreen = false;
  settings.printLayout[0] = {'#', 1, 1};
  settings.categories[12] = "XXXXXXXXXX";
  settings.printerSetup[0] = 3;
  settings.showFileTime = false;
  ReadLines(kBuiltInLines);
  EXPECT_EQ(Describe(settings), before);
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, ChangedSettingsRoundTrip) {
  Settings& s = settings;
  s.catalogFile = "C:\\CATS\\MY CATALOG.CAT";
  s.colors = {1, 15, 2, 14, 3, 12, 5, 10, 6, 9, 8};
  s.titleScreen = false;
  s.autoSort = true;
  s.archiveRead = true;
  s.includeOn = true;
  s.printLayout[0] = {' ', 12, 3};
  s.printLayout[4] = {'*', 60, 14};
  s.printLayout[8] = {'*', 0, 12345};  // wider than its four columns
  s.excludeMasks[0] = "*.BAK";
  s.includeMasks[8] = "READ?ME.*";
  s.numberingMethod = kNumberingAuto;
  s.currentCategory = 13;
  s.autoDiskName = "VOL";
  s.viewerPath = std::string(255, 'V');
  s.zooPath = "C:\\BIN\\ZOO.EXE";
  s.zipPath = "C:\\BIN\\UNZIP.EXE";
  s.scratchPath = "D:\\TMP";
  s.targetDrive = "B";
  s.categories[0] = "MY STUFF  ";
  s.printerSetup = {};
  // Slot 0 is the length of the printer string and the codes follow it: 3, then 27, 'E' and 200.
  // The file stores all 21 slots, at index 82 to 102, whatever the length.
  s.printerSetup[0] = 3;
  s.printerSetup[1] = 27;
  s.printerSetup[2] = 'E';
  s.printerSetup[3] = 200;
  s.printerSetup[7] = 9;  // beyond the length, kept as stored
  s.printSummary = false;
  s.allowDuplicates = false;
  // s refers to the global settings, so the reset below wipes it as well; the text to compare with
  // has to be made before that.
  const std::string written = Describe(s);

  auto lines = WrittenLines();
  ASSERT_EQ(lines.size(), 106u);
  EXPECT_EQ(lines[17], "   12   3");
  EXPECT_EQ(lines[50], "C:\\BIN\\ZOO.EXE");  // ZOO before ZIP
  EXPECT_EQ(lines[51], "C:\\BIN\\UNZIP.EXE");
  EXPECT_EQ(lines[56], "B");

  settings = Settings();
  ReadDefinitions("C:\\DV.DEF");
  EXPECT_EQ(Describe(settings), written);
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, WideLayoutNumbersAreWrittenInFullAndStayApart) {
  // A layout line is the mark, then column and width, each right-aligned in four places. 12345
  // takes five, so it is written in full with a blank before it; without the blank, 5 and 12345
  // would run together as 512345.
  settings.printLayout[0] = {'*', 5, 12345};
  settings.printLayout[1] = {'*', 20000, 9};
  settings.printLayout[2] = {' ', -3, -1000};
  auto lines = WrittenLines();
  ASSERT_EQ(lines.size(), 106u);
  EXPECT_EQ(lines[17], "*   5 12345");
  EXPECT_EQ(lines[18], "*20000   9");
  EXPECT_EQ(lines[19], "   -3 -1000");
  settings = Settings();
  ReadDefinitions("C:\\DV.DEF");
  EXPECT_EQ(settings.printLayout[0].printWidth, 12345);
  EXPECT_EQ(settings.printLayout[1].printColumn, 20000);
  EXPECT_EQ(settings.printLayout[2].printColumn, -3);
  EXPECT_EQ(settings.printLayout[2].printWidth, -1000);
  EXPECT_EQ(settings.printLayout[2].printMark, ' ');
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, AnyNonZeroFlagReadsAsOnAndIsWrittenAsOne) {
  auto lines = kBuiltInLines;
  lines[13] = "2";    // autoSort
  lines[104] = "-7";  // allowDuplicates
  lines[12] = "0";    // titleScreen
  ReadLines(lines);
  EXPECT_TRUE(settings.autoSort);
  EXPECT_TRUE(settings.allowDuplicates);
  EXPECT_FALSE(settings.titleScreen);
  auto written = WrittenLines();
  ASSERT_EQ(written.size(), 106u);
  EXPECT_EQ(written[13], "1");
  EXPECT_EQ(written[104], "1");
  EXPECT_EQ(written[12], "0");
}

TEST_F(DefinitionsFileTest, LineWithoutTheMarkerLeavesPrinterSetupAndGivesTheLastFlags) {
  std::vector<std::string> lines(kBuiltInLines.begin(), kBuiltInLines.begin() + 81);
  lines.push_back("PRINTER_SETUP_STRING ");  // not exactly the marker
  lines.push_back("0");
  lines.push_back("1");
  lines.push_back("0");
  settings.printerSetup[0] = 2;
  settings.printerSetup[1] = 27;
  settings.printerSetup[2] = 'E';
  auto before = settings.printerSetup;
  settings.printSummary = true;
  settings.showFileTime = true;
  settings.allowDuplicates = false;
  ReadLines(lines);
  // The line in the marker's place is used up even though it does not match. Read again as the
  // first flag, it would leave a number error pending.
  EXPECT_EQ(settings.printerSetup, before);
  EXPECT_FALSE(settings.printSummary);
  EXPECT_TRUE(settings.allowDuplicates);
  EXPECT_FALSE(settings.showFileTime);
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, PrinterCodesAreTakenModulo256) {
  auto lines = kBuiltInLines;
  lines[82] = "2";
  lines[83] = "283";  // 27
  lines[84] = "69";
  ReadLines(lines);
  EXPECT_EQ(settings.printerSetup[0], 2);
  EXPECT_EQ(settings.printerSetup[1], 27);
  EXPECT_EQ(settings.printerSetup[2], 'E');
}

TEST_F(DefinitionsFileTest, NameLineHoldsTheWrittenNameAndIsIgnoredOnRead) {
  settings.defFile = "OTHER.DEF";
  auto lines = WrittenLines("OTHER.DEF");
  ASSERT_EQ(lines.size(), 106u);
  EXPECT_EQ(lines[46], "C:\\OTHER.DEF");
  settings.defFile = "DVXLOG.DEF";
  ReadDefinitions("C:\\OTHER.DEF");
  EXPECT_EQ(settings.defFile, "DVXLOG.DEF");
  EXPECT_EQ(settings.autoDiskName, "DISK");  // the line after it is read in its place
}

TEST_F(DefinitionsFileTest, AFileNameLongerThanItsLineIsStoredAsTheBuiltInName) {
  // The lines of the catalogue's name and of the file's own hold the 80 characters they are
  // read with; a longer host name would read back cut, naming another file.
  for (size_t length : {80, 81, 200}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 7, 'N');  // C:\ NAME .EXT
    settings.catalogFile = "C:\\" + name + ".CAT";
    const std::vector<std::string> lines = WrittenLines(name + ".DEF");
    ASSERT_EQ(lines.size(), 106u);
    const bool fits = length <= 80;
    EXPECT_EQ(lines[0], fits ? settings.catalogFile : "DVLOG.CAT");
    EXPECT_EQ(lines[46], fits ? "C:\\" + name + ".DEF" : "DVXLOG.DEF");
  }
}

TEST_F(DefinitionsFileTest, ANumberReadsAsTheCatalogueReadsIt) {
  // One reading of a number for both files: a token in the first colour line of a definitions
  // file and in the disk number of a catalogue's volume line gives the same value, or the
  // same format error.
  const struct {
    // An optional sign is followed by decimal digits, or by $ and hexadecimal digits in either
    // case: "$1f" is 1 * 16 + 15 = 31 and "-$10" is -16. One character that does not belong, as in
    // "5x", spoils the whole token.
    const char* token;
    bool valid;
    int64_t value;
  } cases[] = {
      {"5", true, 5},       {"+7", true, 7},       {"007", true, 7},     {"-12", true, -12},
      {"$5", true, 5},      {"$1f", true, 31},     {"-$10", true, -16},  {"$7FFF", true, 32767},
      {"$", false, 0},      {"$G", false, 0},      {"0x10", false, 0},   {"5x", false, 0},
      {"--5", false, 0},    {"5.0", false, 0},     {"1e3", false, 0},    {"+", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    auto lines = kBuiltInLines;
    lines[1] = c.token;
    settings = Settings();
    ReadLines(lines);
    const int definitionsCode = PendingIoResult();
    const int16_t colour = settings.colors[0];
    // A bad token leaves 106 pending. The code is already copied, and it is dropped here so that
    // it cannot pass for a result of the catalogue half.
    DiscardIoResult();
    dir.Write("ONE.CAT", std::string(c.token) + " 24 0 413299648 NONE      FFFDISK:\r\n");
    NewCatalog();
    const CatalogReadResult read = ReadCatalogNodes("C:\\ONE.CAT");
    DiscardIoResult();
    EXPECT_EQ(definitionsCode, c.valid ? 0 : 106);
    EXPECT_EQ(read.ioCode, c.valid ? 0 : 106);
    if (!c.valid) continue;
    EXPECT_EQ(colour, c.value);
    ASSERT_NE(catalog.root->child, nullptr);
    EXPECT_EQ(catalog.root->child->diskNumber, c.value);
  }
}

TEST_F(DefinitionsFileTest, StringsAreCutToTheirLengthAndTheRestOfTheLineSkipped) {
  auto lines = kBuiltInLines;
  // The first 12 characters are "*.TOOLONGNAM". The rest, "E.EXT", must be skipped up to the line
  // end, or it would be read as include mask 1 and push the later values one line down.
  lines[26] = "*.TOOLONGNAME.EXT";  // exclude mask 1, up to 12
  lines[47] = "VOLUMES";            // autoDiskName, up to 5
  lines[56] = "DRIVE";              // targetDrive, up to 1
  lines[57] = "GAMES";              // a category shorter than ten characters
  ReadLines(lines);
  EXPECT_EQ(settings.excludeMasks[0], "*.TOOLONGNAM");
  EXPECT_EQ(settings.includeMasks[0], "*.COM");
  EXPECT_EQ(settings.autoDiskName, "VOLUM");
  EXPECT_EQ(settings.viewerPath, "DVLIST.EXE");
  EXPECT_EQ(settings.targetDrive, "D");
  EXPECT_EQ(settings.categories[0], "GAMES     ");
  EXPECT_EQ(settings.categories[1], "GAMES     ");
}

TEST_F(DefinitionsFileTest, BadNumberLeaves106PendingAndEveryLaterValueEmpty) {
  auto lines = kBuiltInLines;
  // Colours start at index 1, so index 4 is slot 3 and slots 0 to 2 keep what was read. Later
  // fields get an empty value: 0, false, no text, or ten blanks for a category.
  lines[4] = "1x";  // colour 3
  settings.printerSetup[0] = 1;
  settings.printerSetup[1] = 65;
  ReadLines(lines);
  EXPECT_EQ(PendingIoResult(), 106);
  EXPECT_EQ(settings.catalogFile, "DVLOG.CAT");
  EXPECT_EQ(settings.colors[2], 4);
  for (int slot = 3; slot <= 10; ++slot) EXPECT_EQ(settings.colors[slot], 0) << slot;
  EXPECT_FALSE(settings.titleScreen);
  EXPECT_FALSE(settings.printSummary);
  EXPECT_FALSE(settings.allowDuplicates);
  EXPECT_FALSE(settings.showFileTime);
  for (const auto& field : settings.printLayout) {
    EXPECT_EQ(field.printMark, 26);
    EXPECT_EQ(field.printColumn, 0);
    EXPECT_EQ(field.printWidth, 0);
  }
  EXPECT_EQ(settings.includeMasks[0], "");
  EXPECT_EQ(settings.viewerPath, "");
  EXPECT_EQ(settings.targetDrive, "");
  EXPECT_EQ(settings.categories[12], std::string(10, ' '));
  // Without the marker line the printer string keeps its value.
  EXPECT_EQ(settings.printerSetup[0], 1);
  // Values that index tables stay in range.
  EXPECT_EQ(settings.numberingMethod, kNumberingOff);
  EXPECT_EQ(settings.currentCategory, 1);
  // Worked out from the colours now in the settings as background * 16 + text, and both are 0
  // after the error.
  EXPECT_EQ(BarAttr, 0);
  DiscardIoResult();
}

// Bytes this process has read from files so far.
uint64_t BytesRead() {
  // The lines here are a name and a number, so the loop reads them in pairs until rchar:, the
  // count of bytes that read calls have returned to the process, including those served from the
  // cache.
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST_F(DefinitionsFileTest, AFileOfGigabytesIsReadNoFurtherThanTheFormatReaches) {
  // The first colour's line runs on for 64 MiB (a hole, read as zero bytes) before the next
  // colour: the reading ends before it, as a file that ends early.
  dir.Write("BIG.DEF", "MY.CAT\r\n4");
  {
    std::fstream file((dir / "BIG.DEF").string(), std::ios::in | std::ios::out | std::ios::binary);
    // 64 << 20 is 67108864, far past the end of the file, so the line with the 4 has no end before
    // that point.
    file.seekp(64 << 20);
    file << "\r\n7\r\n";
  }
  const uint64_t before = BytesRead();
  ReadDefinitions("C:\\BIG.DEF");
  // The bound is a sixteenth of the gap. It leaves room for buffers and for what BytesRead itself
  // takes in, but not for a search that runs on to the line end.
  EXPECT_LT(BytesRead() - before, uint64_t{4} << 20) << "read on through the long line";
  EXPECT_EQ(settings.catalogFile, "MY.CAT");
  EXPECT_EQ(settings.colors[0], 4);
  EXPECT_EQ(settings.colors[1], 0) << "the lines past the limit read as at the end";
  EXPECT_EQ(PendingIoResult(), 0);
}

TEST_F(DefinitionsFileTest, ShortFileGivesEmptyValuesWithoutAnError) {
  // The layout starts at index 17, so twenty lines end after field 2. A missing number is 0
  // without an error, whereas a malformed one leaves 106 pending.
  std::vector<std::string> lines(kBuiltInLines.begin(), kBuiltInLines.begin() + 20);
  ReadLines(lines);
  EXPECT_EQ(PendingIoResult(), 0);
  EXPECT_EQ(settings.printLayout[1].printColumn, 20);
  EXPECT_EQ(settings.printLayout[2].printColumn, 30);
  EXPECT_EQ(settings.printLayout[3].printMark, 26);
  EXPECT_EQ(settings.printLayout[3].printWidth, 0);
  EXPECT_EQ(settings.includeMasks[0], "");
  EXPECT_EQ(settings.zipPath, "");
  EXPECT_FALSE(settings.showFileTime);
  // Marks the short file left as end-of-file characters are written as blanks, so the
  // written file is whole and reads back to its end.
  settings.showFileTime = true;
  auto written = WrittenLines();
  ASSERT_EQ(written.size(), 106u);
  EXPECT_EQ(written[21], "    0   0");
  // Off again before the read, so that only the last line of the file, a 1, can turn it on.
  settings.showFileTime = false;
  ReadDefinitions("C:\\DV.DEF");
  EXPECT_TRUE(settings.showFileTime);
}

TEST_F(DefinitionsFileTest, FileThatCannotBeOpenedKeepsTheSettingsSilently) {
  std::filesystem::create_directories(dir / "ADIR.DEF");
  for (const char* name : {"C:\\NONE.DEF", "C:\\ADIR.DEF", "C:\\NODIR\\X.DEF", "Q:\\X.DEF"}) {
    settings.colors[kMenuBarBackground] = 2;
    settings.colors[kMenuBarText] = 14;
    settings.catalogFile = "KEEP.CAT";
    // Cleared to show that the menu bar's attribute is worked out even when no file opens: 2 * 16
    // + 14 = 46.
    BarAttr = 0;
    ReadDefinitions(name);
    EXPECT_EQ(settings.catalogFile, "KEEP.CAT") << name;
    EXPECT_EQ(PendingIoResult(), 0) << name;
    EXPECT_EQ(BarAttr, 2 * 16 + 14) << name;
  }
}

TEST_F(DefinitionsFileTest, FileThatCannotBeCreatedShowsTheErrorAndWritesNothing) {
  // Queued before the call, because the error box waits for its key inside it. A failed write is
  // told to the user, while a file that cannot be opened for reading is passed over in silence.
  Keys().Add(keys::kEnter);
  settings.catalogFile = "KEEP.CAT";
  WriteDefinitions("C:\\NODIR\\DV.DEF");
  EXPECT_EQ(PendingIoResult(), 0);
  EXPECT_EQ(Keys().Remaining(), 0u);  // the box waited for its key
  EXPECT_FALSE(std::filesystem::exists(dir / "NODIR"));
  EXPECT_EQ(settings.catalogFile, "KEEP.CAT");
}

TEST_F(DefinitionsFileTest, OutOfRangeIndexesAndLengthsAreKeptInRange) {
  auto lines = kBuiltInLines;
  // 7 and 25 lie outside their ranges and are replaced, 25 by 1 and not by the nearest category,
  // 24. The length of 200 is lowered to 20, the number of code slots after slot 0.
  lines[44] = "7";    // numberingMethod
  lines[45] = "25";   // currentCategory
  lines[82] = "200";  // printer string length
  ReadLines(lines);
  EXPECT_EQ(settings.numberingMethod, kNumberingOff);
  EXPECT_EQ(settings.currentCategory, 1);
  EXPECT_EQ(settings.printerSetup[0], 20);
}

TEST_F(DefinitionsFileTest, BinaryGarbageNeverBreaksTheSettings) {
  std::string garbage;
  // The fixed start value gives the same 4000 bytes on every run. The top byte is taken because
  // the low bits of such a generator repeat after a short period.
  uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245 + 12345;
    garbage += static_cast<char>(x >> 24);
  }
  // Beside the noise come an end-of-file character, an empty file, line ends with zero bytes, and
  // 300 digits without a line end. The length 7 is needed, as the text would otherwise stop at its
  // first zero byte.
  for (const std::string& bytes : {garbage, std::string("\x1A"), std::string(""),
                                   std::string("\r\r\r\n\n\0\0", 7), std::string(300, '9')}) {
    FreshPlatform();
    MapDrive('C', dir.Path().string());
    dir.Write("IN.DEF", bytes);
    ReadDefinitions("C:\\IN.DEF");
    DiscardIoResult();
    EXPECT_GE(settings.currentCategory, 1);
    EXPECT_LE(settings.currentCategory, 24);
    EXPECT_LE(settings.printerSetup[0], 20);
    for (const auto& name : settings.categories) EXPECT_EQ(name.size(), 10u);
    EXPECT_LE(settings.catalogFile.size(), 80u);
    EXPECT_LE(settings.targetDrive.size(), 1u);
  }
}

}  // namespace

namespace {

TEST_F(DefinitionsFileTest, AFailedWriteLeavesTheOldFileWholeAndSaysSo) {
  // The write fails at every one of its lines in turn (a full disk): the box is shown, the old
  // file stays as it was to the byte, and no scratch file is left beside it.
  const std::string old = Join(kBuiltInLines);
  dir.Write("DV.DEF", old);
  settings.categories[3] = "CHANGED   ";
  for (int n = 1; n <= 106; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    // The n-th write from here on fails. One round for each line covers a failure at the start and
    // one at the last line, when nearly all of the new text has been put out.
    SetWriteFault(n, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(WriteDefinitions("C:\\DV.DEF"));
    EXPECT_EQ(Keys().Remaining(), 0u) << "the box waited for its key";
    EXPECT_EQ(PendingIoResult(), 0);
    EXPECT_EQ(dir.Read("DV.DEF"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    ClearFaults();
  }
  EXPECT_TRUE(WriteDefinitions("C:\\DV.DEF"));
  EXPECT_NE(dir.Read("DV.DEF").find("\r\nCHANGED   \r\n"), std::string::npos);
}

TEST_F(DefinitionsFileTest, OnlyAFileIsReplacedAndAUsersLinkIsWrittenThrough) {
  ASSERT_EQ(mkfifo((dir / "PIPE.DEF").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "DIR.DEF");
  for (const char* name : {"C:\\PIPE.DEF", "C:\\DIR.DEF"}) {
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(WriteDefinitions(name)) << name;
    EXPECT_EQ(Keys().Remaining(), 0u) << name;
  }
  struct stat st {};
  // lstat looks at the entry itself, so this shows that the pipe is still there and that no file
  // was moved over its name.
  EXPECT_TRUE(lstat((dir / "PIPE.DEF").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "DIR.DEF"));

  dir.Write("KEPT/REAL.DEF", "old\r\n");
  std::filesystem::create_symlink(dir / "KEPT" / "REAL.DEF", dir / "LINK.DEF");
  EXPECT_TRUE(WriteDefinitions("C:\\LINK.DEF"));
  // The link must stay a link. Had a new file taken its place, REAL.DEF would still hold its one
  // old line.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.DEF"));
  EXPECT_EQ(SplitCrLf(dir.Read("KEPT/REAL.DEF")).size(), 106u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "KEPT"), {}), 1);
}

}  // namespace
