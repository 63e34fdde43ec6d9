// The catalogue file as the Read and Write dialogs report it: the format error, memory and
// write failure boxes, where they show and which keys they take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/catalog_dialogs.h"
#include "support/catalog_file_fixture.h"
#include "support/harness.h"

namespace {

// The reader's result reported as the Read dialog does it.
class CatalogFileTest : public CatalogFileFixture {
 protected:
  bool Read(const std::string& dosName) override {
    return ReportCatalogRead(ReadCatalogNodes(dosName));
  }
};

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

TEST_F(CatalogFileTest, FailedBackupLeavesEverythingAsItWas) {
  // A medium without hard links, where the backup is copied: four blocks of the copy.
  std::string old(3500000, 'x');
  for (int nth : {1, 2, 4}) {
    dir.Write("CAT.DAT", old);
    std::filesystem::remove(dir / "CAT.BAK");
    NewCatalog();
    std::string tree = BigCatalogue(50);
    catalog.changed = true;
    SetHardLinksRefused(true);
    SetWriteFault(nth, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(ReportCatalogWrite(SaveCatalogFile("D:\\CAT.DAT"))) << nth;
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
  // About 3 MB of lines: several blocks, so the fault can hit the first, a middle or the last.
  for (int nth : {1, 2, 4}) {
    dir.Write("CAT.DAT", kNineLines);
    NewCatalog();
    std::string tree = BigCatalogue(60000);
    catalog.changed = true;
    SetWriteFault(nth, 101);
    Keys().Add(keys::kEnter);
    EXPECT_FALSE(ReportCatalogWrite(WriteCatalogNodes("D:\\CAT.DAT"))) << nth;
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
    BigCatalogue(60000);
    if (c.faultAt) SetWriteFault(c.faultAt, 101);
    EXPECT_THROW(ReportCatalogWrite(WriteCatalogNodes("D:\\CAT.DAT")), KeysExhausted) << c.what;
    EXPECT_NE(Row22().find(c.message), std::string::npos) << c.what;
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"})) << c.what;
    ClearFaults();
    DiscardIoResult();
  }
}

TEST_F(CatalogFileTest, FileThatCannotBeCreatedIsReportedAndChangedStays) {
  BuildNineLineTree();
  catalog.changed = true;
  Keys().Add(keys::kEnter);
  EXPECT_FALSE(ReportCatalogWrite(WriteCatalogNodes("D:\\NODIR\\CAT.DAT")));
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
  EXPECT_FALSE(ReportCatalogWrite(WriteCatalogNodes("D:\\CAT.DAT")));
  EXPECT_NE(Row22().find("ACCESS DENIED"), std::string::npos);
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(dir.Read("CAT.DAT"), kNineLines);
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.DAT"}));
}

}  // namespace
