// The text helpers below every layer: the case table of code page 437 both ways, and the DOS
// path splitter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

namespace {

TEST(CaseTable, EveryCapitalLowersToTheLetterThatUpperCasesToIt) {
  int pairs = 0;
  for (int i = 0; i < 256; ++i) {
    const auto ch = static_cast<uint8_t>(i);
    const uint8_t upper = UpCaseChar(ch), lower = LowCaseChar(ch);
    if (upper != ch) {
      ++pairs;
      EXPECT_EQ(LowCaseChar(upper), ch) << "char 0x" << std::hex << i;
      EXPECT_EQ(UpCaseChar(upper), upper) << "char 0x" << std::hex << i;
    }
    if (lower != ch) {
      EXPECT_EQ(UpCaseChar(lower), ch) << "char 0x" << std::hex << i;
    }
    EXPECT_FALSE(upper != ch && lower != ch) << "char 0x" << std::hex << i << " is small and capital";
  }
  EXPECT_EQ(pairs, 26 + 8) << "a to z and the eight accented letters with a capital";
  EXPECT_EQ(LowCaseChar('A'), 'a');
  EXPECT_EQ(LowCaseChar(0x9A), 0x81);  // Ü ü
  EXPECT_EQ(LowCaseChar(0x83), 0x83);  // â has no capital, so no pair
  EXPECT_EQ(LowCaseChar('['), '[');
}

TEST(CaseTable, TheAsciiFormsLeaveTheHighHalfAlone) {
  for (int i = 0; i < 256; ++i) {
    const auto ch = static_cast<uint8_t>(i);
    EXPECT_EQ(UpCaseAscii(ch), i < 0x80 ? UpCaseChar(ch) : ch) << "char 0x" << std::hex << i;
    EXPECT_EQ(LowCaseAscii(ch), i < 0x80 ? LowCaseChar(ch) : ch) << "char 0x" << std::hex << i;
  }
}

TEST(DosPathSplitter, FourPartsOfTheAwkwardCases) {
  const struct {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } cases[] = {
      {"A:\\DOCS\\READ.ME", "A:", "\\DOCS\\", "READ", ".ME"},
      {"A:PACK.ZIP", "A:", "", "PACK", ".ZIP"},
      {"README", "", "", "README", ""},                         // no extension
      {"CAT.", "", "", "CAT", "."},                             // a dot and nothing after it
      {"C:\\D\\X.Y.Z", "C:", "\\D\\", "X.Y", ".Z"},            // the last dot is the extension's
      {"C:\\DATA.V1\\CAT", "C:", "\\DATA.V1\\", "CAT", ""},    // a dot of a directory is not
      {"C:\\DOCS\\", "C:", "\\DOCS\\", "", ""},                // trailing backslash
      {"A:", "A:", "", "", ""},                                 // drive only
      {"A:\\", "A:", "\\", "", ""},
      {"..", "", "", ".", "."},
      {"C:\\DOCS\\..", "C:", "\\DOCS\\", ".", "."},
      {"C:\\MY DOCS\\OLD LIST.T X", "C:", "\\MY DOCS\\", "OLD LIST", ".T X"},  // blanks
      {"SUB/X.CAT", "", "SUB/", "X", ".CAT"},                   // "/" as DOS takes it
      {"/usr/bin/unzip", "", "/usr/bin/", "unzip", ""},
      {".profile", "", "", "", ".profile"},
      {"AB:C.X", "", "AB:", "C", ".X"},                         // a ":" past the drive ends it too
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("path \"") + c.path + "\"");
    const DosPathParts parts = SplitDosPath(c.path);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(parts.Folder(), std::string(c.drive) + c.directory);
    EXPECT_EQ(parts.FileName(), std::string(c.name) + c.extension);
  }
}

TEST(DosPathSplitter, PartsBetweenTheSeparatorsAsTheResolutionReadsThem) {
  const struct {
    const char* path;
    std::vector<std::string> parts;
  } cases[] = {
      {"A:\\DOCS\\..\\X", {"", "DOCS", "..", "X"}},
      {"DOCS/OLD\\", {"DOCS", "OLD", ""}},
      {"A:", {""}},
      {"A:B:C", {"B:C"}},  // a ":" after the drive belongs to its part
      {"\\\\X", {"", "", "X"}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    ForEachDosPathPart(c.path, [&got](std::string_view part) { got.emplace_back(part); });
    EXPECT_EQ(got, c.parts) << c.path;
  }
}

}  // namespace
