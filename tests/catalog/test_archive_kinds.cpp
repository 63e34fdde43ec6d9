// The table of archive kinds: a name holding two extensions goes by the summary's order when it
// is counted, by the scan's when it is read and by the extraction's when members are extracted
// (three orders fixed before the table held them, so a wrong place in a row is caught here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/archive_kinds.h"

namespace {

// Where each extension stands in an order, as the users of the table follow it.
int PlaceIn(const std::vector<std::string>& order, std::string_view extension) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == extension) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> Extensions(std::span<const ArchiveKindRow* const> rows) {
  std::vector<std::string> out;
  for (const ArchiveKindRow* row : rows) out.emplace_back(row->Extension());
  return out;
}

TEST(ArchiveKinds, ANameOfTwoKindsGoesByTheOrderOfEachUse) {
  const std::vector<std::string> summary = {"ZIP", "ARC", "LZH", "PAK", "ZOO", "ARJ"};
  const std::vector<std::string> scan = {"ARC", "ARJ", "ZIP", "LZH", "ZOO", "PAK", "7Z",  "RAR", "CAB", "TAR",
                                         "TGZ", "TBZ", "TXZ", "TZS", "GZ",  "BZ2", "XZ",  "ZST", "ISO"};
  const std::vector<std::string> extraction = {"ARC", "ZIP", "LZH", "ZOO", "ARJ", "PAK"};
  EXPECT_EQ(Extensions(ArchiveKindsInScanOrder()), scan);
  EXPECT_EQ(Extensions(ArchiveKindsInExtractOrder()), extraction);
  for (const std::string& a : summary) {
    for (const std::string& b : summary) {
      const std::string name = "X." + a + "." + b;
      const ArchiveKindRow* counted = CountedArchiveKind(name);
      ASSERT_NE(counted, nullptr) << name;
      EXPECT_EQ(counted->Extension(), PlaceIn(summary, a) <= PlaceIn(summary, b) ? a : b) << name;
      EXPECT_TRUE(HoldsArchiveExtension(name)) << name;
    }
    ASSERT_NE(ArchiveKindOfExtension(a), nullptr) << a;
    EXPECT_EQ(ArchiveKindOfExtension(a)->Extension(), a);
  }
  for (const char* none : {"README", "X.ZI", "x.zip", "ZIP"}) EXPECT_EQ(CountedArchiveKind(none), nullptr) << none;
  ASSERT_NE(CountedArchiveKind("X.ZIPPED"), nullptr);
  EXPECT_EQ(CountedArchiveKind("X.ZIPPED")->Extension(), "ZIP") << "anywhere in the name";
  EXPECT_EQ(ArchiveKindOfExtension("ZI"), nullptr);
  EXPECT_EQ(ArchiveKindOfExtension("zip"), nullptr);
}

// The archives of today are read, listed and extracted through the library: no utility, no
// place among the extractions, no summary line of their own. A name of such a kind counts as a
// file only, and among two extensions the one with a counter decides.
TEST(ArchiveKinds, TheLibrarysKindsCountAsFilesOnly) {
  for (const char* extension : {"7Z", "RAR", "CAB", "TAR", "TGZ", "GZ", "XZ", "ZST", "ISO"}) {
    const ArchiveKindRow* row = ArchiveKindOfExtension(extension);
    ASSERT_NE(row, nullptr) << extension;
    EXPECT_TRUE(row->ReadByLibrary()) << extension;
    EXPECT_EQ(row->counter, nullptr) << extension;
    EXPECT_TRUE(HoldsArchiveExtension(std::string("X.") + extension)) << extension;
    EXPECT_EQ(CountedArchiveKind(std::string("X.") + extension), nullptr) << extension;
    EXPECT_EQ(ScannedArchiveKind(std::string("X.") + extension), row) << extension;
    ASSERT_NE(CountedArchiveKind(std::string("X.") + extension + ".ZIP"), nullptr);
    EXPECT_EQ(CountedArchiveKind(std::string("X.") + extension + ".ZIP")->Extension(), "ZIP");
    EXPECT_EQ(ScannedArchiveKind(std::string("X.ZIP.") + extension)->Extension(), "ZIP") << "the old kinds first";
  }
  EXPECT_EQ(CountedArchiveKinds(), 6u);
  for (const ArchiveKindRow* row : ArchiveKindsInExtractOrder()) EXPECT_FALSE(row->ReadByLibrary());
  EXPECT_EQ(ScannedArchiveKind("X.TGZ")->kind, kArchiveTar);
  EXPECT_EQ(ScannedArchiveKind("X.TXT"), nullptr);
}

}  // namespace
