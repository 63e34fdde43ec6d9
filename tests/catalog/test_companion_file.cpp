// The companion file of real names: written with the catalogue, read back onto the same
// entries, and never used (none of it, and said so) when it is not whole or names another
// catalogue than the one read; the catalogue itself stays byte for byte what it is without it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xxhash.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/catalog_file.h"
#include "catalog/companion_file.h"
#include "catalog/real_names.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"
#include "support/catalog_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every byte that is written escaped, and bytes that are not: UTF-8, invalid UTF-8, NUL.
const std::string kEscapedBytes = [] {
  std::string name = "esc";
  for (int c = 0; c < 0x20; ++c) name += static_cast<char>(c);
  return name + "\x7F\\ \xC3\xA9\xFF\xFE\xC3(end";
}();
const std::string kLongName = std::string(4000, 'L') + std::string(96, 'x');

CatalogNode* Child(const CatalogNode* parent, const std::string& name, const std::string& comment = "") {
  for (CatalogNode* p = parent->child; p; p = p->next)
    if (p->Name() == name && p->CommentText() == comment) return p;
  ADD_FAILURE() << "no " << name << " " << comment;
  return nullptr;
}

// An entry as the tests know it: its listing path, its 8.3 name and its comment.
std::string Key(const CatalogNode* node) {
  return std::string(ListingPathOf(*node)) + "|" + node->Name() + "|" + node->CommentText();
}

CatalogNode* Doom() { return Child(Child(Child(catalog.root, "GAMES:"), "", "GAMES:"), "DOOM_~1.EXE", "a comment"); }

// The nine-line tree with another volume before it and real names on a volume, on entries of
// both listings, on a listing (which has no name of its own: never written) and on a removed
// entry (left out of the file with it). Gives the keys of those two.
std::vector<std::string> BuildNamedTree() {
  BuildNineLineTree();
  CatalogNode* games = Add(catalog.root, "GAMES:", 24, 0, 413299648);
  CatalogNode* listing = Add(games, "", 0, 0, 0, "GAMES:");
  CatalogNode* doom = Add(listing, "DOOM_~1.EXE", 32, 12345, 413299648, "a comment");
  CatalogNode* removed = Add(listing, "OLD.TXT", 32, 1, 413299648);
  removed->name.Set(kDeletedName);
  CatalogNode* work = Child(catalog.root, "WORK:");
  CatalogNode* docs = Child(work, "", "WORK:\\DOCS");
  real_names::Set(games, "Games disk, 日本語");
  real_names::Set(doom, "Doom – Shareware.exe");
  real_names::Set(Child(Child(work, "", "WORK:"), "README.TXT", "Read me first"), kEscapedBytes);
  real_names::Set(Child(docs, "LETTER.DOC"), kLongName);
  real_names::Set(docs, "a listing's name");
  real_names::Set(removed, "removed one");
  return {Key(docs), Key(removed)};
}

// Each real name in the tree by its entry's key.
std::map<std::string, std::string> NamesByKey(const CatalogNode* parent = catalog.root) {
  std::map<std::string, std::string> names;
  for (const CatalogNode* p = parent->child; p; p = p->next) {
    if (real_names::Has(p)) names[Key(p)] = real_names::Of(p);
    for (const auto& [key, name] : NamesByKey(p)) names[key] = name;
  }
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Hex16(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

class CompanionFileTest : public CatalogFileFixture {
 protected:
  void TearDown() override {
    SetHardLinksRefused(false);
    CatalogFileFixture::TearDown();
  }
  void EmptyDrive() {
    for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
  }
  // Writes the named tree as D:\CAT.DAT with its companion; expected: the names that must
  // come back.
  void WriteNamedCatalogue() {
    NewCatalog();
    const std::vector<std::string> never = BuildNamedTree();
    expected = NamesByKey();
    for (const std::string& key : never) expected.erase(key);
    ASSERT_EQ(expected.size(), 4u);
    nodes = CountNodes(catalog.root) - 1;  // the removed entry is left out
    ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
    catalogue = dir.Read("CAT.DAT");
    companion = dir.Read("CAT.LFD");
  }
  // Reads a catalogue as the Read command does: the whole catalogue is always there.
  RealNamesRead ReadBack(const std::string& name = "D:\\CAT.DAT") {
    NewCatalog();
    const CatalogReadResult result = ReadCatalogNodes(name);
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.ioCode, 0);
    EXPECT_EQ(CountNodes(catalog.root), nodes) << "the catalogue loads whatever its companion holds";
    return result.realNames;
  }
  // Reads with the companion text given: none of it is used, and the read says why.
  void ExpectUnused(const std::string& text, RealNamesRead why, const std::string& what) {
    dir.Write("CAT.LFD", text);
    EXPECT_EQ(ReadBack(), why) << what;
    EXPECT_EQ(real_names::Count(), 0u) << what;
  }

  std::map<std::string, std::string> expected;
  size_t nodes = 0;
  std::string catalogue;
  std::string companion;
};

TEST_F(CompanionFileTest, NamesBesideTheCatalogueAndItsBackup) {
  const struct {
    const char* catalogue;
    const char* companion;
    const char* backupCompanion;
  } cases[] = {
      {"DVLOG.CAT", "DVLOG.LFC", "DVLOG.LFB"},
      {"D:\\DIR\\MY.DAT", "D:\\DIR\\MY.LFD", "D:\\DIR\\MY.LFB"},
      {"mycat.cat", "mycat.LFC", "mycat.LFB"},
      {"DVLOG", "DVLOG.LFN", "DVLOG.LFB"},
      {"DVLOG.", "DVLOG.LFN", "DVLOG.LFB"},
      {"D:\\A.B\\CAT", "D:\\A.B\\CAT.LFN", "D:\\A.B\\CAT.LFB"},
      {"X.LFL", "", ""},  // its companion would be itself: it has none
      {"x.lfl", "", ""},
      {"X.LFB", "X.LFL", ""},  // the backup's companion would be the catalogue itself
      {"X.BIN", "X.LFB", ""},  // ... or its own companion
      {"X.BAK", "X.LFB", ""},  // a catalogue named as its backup gets no backup
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompanionName(c.catalogue), c.companion) << c.catalogue;
    EXPECT_EQ(BackupCompanionName(c.catalogue), c.backupCompanion) << c.catalogue;
  }
}

TEST_F(CompanionFileTest, RealNamesComeBackOnTheirEntriesAndTheCatalogueIsAsWithoutThem) {
  WriteNamedCatalogue();
  // The catalogue file is byte for byte what the same tree without real names writes.
  real_names::ForgetAll();
  ASSERT_TRUE(WriteCatalogNodes("D:\\PLAIN.DAT"));
  EXPECT_EQ(dir.Read("PLAIN.DAT"), catalogue);
  EXPECT_FALSE(fs::exists(dir / "PLAIN.LFD")) << "no real names, no companion";

  EXPECT_EQ(ReadBack(), RealNamesRead::kUsed);
  EXPECT_EQ(NamesByKey(), expected);

  // The head names the catalogue by its name, size and hash; each name line the line its node
  // stands on, in order.
  const std::vector<std::string> lines = Lines(companion);
  ASSERT_EQ(lines.size(), 5u + 4u + 1u);
  EXPECT_EQ(lines[0], "DORVANE REAL NAMES 1");
  EXPECT_EQ(lines[1], "catalog CAT.DAT");
  EXPECT_EQ(lines[2], "size " + std::to_string(catalogue.size()));
  EXPECT_EQ(lines[3], "hash " + Hex16(XXH3_64bits(catalogue.data(), catalogue.size())));
  EXPECT_EQ(lines[4], "names 4");
  EXPECT_EQ(lines.back(), "end");
  EXPECT_EQ(companion.back(), '\n');
  const std::vector<std::string> catalogueLines = Lines(catalogue);
  const std::vector<std::pair<std::string, std::string>> nameLines = {
      {"GAMES:", "Games disk, 日本語"},
      {"DOOM_~1.EXE", "Doom – Shareware.exe"},
      {"LETTER.DOC", kLongName},
      {"README.TXT",
       "esc\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\t\\n\\x0B\\x0C\\r\\x0E\\x0F\\x10\\x11\\x12\\x13\\x14"
       "\\x15\\x16\\x17\\x18\\x19\\x1A\\x1B\\x1C\\x1D\\x1E\\x1F\\x7F\\\\ \xC3\xA9\xFF\xFE\xC3(end"},
  };
  for (size_t i = 0; i < nameLines.size(); ++i) {
    const std::string& line = lines[5 + i];
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const size_t n = std::stoul(line.substr(0, tab));
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, catalogueLines.size());
    const std::string& node = catalogueLines[n - 1];
    EXPECT_EQ(node.substr(node.size() - nameLines[i].first.size() - 1), nameLines[i].first + "\r") << "line " << n;
    EXPECT_EQ(line.substr(tab + 1), nameLines[i].second);
  }
}

TEST_F(CompanionFileTest, ACompanionNotAsWrittenIsNotUsedAtAll) {
  WriteNamedCatalogue();
  ASSERT_EQ(ReadBack(), RealNamesRead::kUsed);
  const std::vector<std::string> lines = Lines(companion);
  const auto changed = [&](size_t at, const std::string& line) {
    std::vector<std::string> copy = lines;
    copy[at] = line;
    return Join(copy);
  };
  const auto swapped = [&](size_t a, size_t b) {
    std::vector<std::string> copy = lines;
    std::swap(copy[a], copy[b]);
    return Join(copy);
  };
  const auto numberOf = [&](size_t at) { return lines[at].substr(0, lines[at].find('\t')); };
  const auto numbered = [&](size_t at, const std::string& n) {
    return changed(at, n + lines[at].substr(lines[at].find('\t')));
  };
  // The README line holds the escapes.
  const size_t escapes = 8;
  ASSERT_NE(lines[escapes].find("\\x1F"), std::string::npos);
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string line = lines[escapes];
    return changed(escapes, line.replace(line.find(from), from.size(), to));
  };
  // The lines of the catalogue: a listing's node line and a comment line, each between the
  // lines of two names.
  const std::vector<std::string> catalogueLines = Lines(catalogue);
  size_t listingLine = 0, commentLine = 0;
  for (size_t i = 0; i < catalogueLines.size(); ++i) {
    if (catalogueLines[i] == "0 0 0 0 NONE      TFT\r" && !listingLine) listingLine = i + 1;
    if (catalogueLines[i] == "a comment\r") commentLine = i + 1;
  }
  ASSERT_LT(std::stoul(numberOf(5)), listingLine);
  ASSERT_LT(listingLine, std::stoul(numberOf(6)));
  ASSERT_LT(commentLine, std::stoul(numberOf(7)));
  std::string crlf;
  for (const std::string& line : lines) crlf += line + "\r\n";
  std::string hashInCapitals = lines[3].substr(5);
  for (char& c : hashInCapitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string what;
    std::string text;
  } cases[] = {
      {"N out of order", swapped(5, 6)},
      {"N twice", numbered(6, numberOf(5))},
      {"N naming a listing", numbered(5, std::to_string(listingLine))},
      {"N naming a comment line", numbered(6, std::to_string(commentLine))},
      {"N past the last line", numbered(8, std::to_string(catalogueLines.size() + 1))},
      {"N zero", numbered(5, "0")},
      {"N with a leading zero", numbered(5, "0" + numberOf(5))},
      {"N with a sign", numbered(5, "+" + numberOf(5))},
      {"no TAB", changed(5, numberOf(5))},
      {"an empty name", changed(5, numberOf(5) + "\t")},
      {"a count one too many", changed(4, "names 5")},
      {"a count one too few", changed(4, "names 3")},
      {"a count of another spelling", changed(4, "names 04")},
      {"lower-case hex", replaced("\\x1F", "\\x1f")},
      {"a byte escaped that needs none", replaced("(end", "\\x28end")},
      {"a TAB as \\x09", replaced("\\t", "\\x09")},
      {"an escape of no kind", changed(escapes, lines[escapes] + "\\q")},
      {"a backslash at the end", changed(escapes, lines[escapes] + "\\")},
      {"a raw control byte", changed(escapes, lines[escapes] + "\x01")},
      {"a raw TAB in the name", changed(6, lines[6] + "\tmore")},
      {"CR LF line ends", crlf},
      {"another version", changed(0, "DORVANE REAL NAMES 2")},
      {"a hash in capitals", changed(3, "hash " + hashInCapitals)},
      {"no catalogue name", changed(1, "catalog ")},
      {"no end", companion.substr(0, companion.size() - 4)},
      {"a line after the end", companion + "more\n"},
      {"an empty line after the end", companion + "\n"},
      {"the last line without its LF", companion.substr(0, companion.size() - 1)},
      {"empty", ""},
  };
  for (const auto& c : cases) ExpectUnused(c.text, RealNamesRead::kDamaged, c.what);
  // Cut anywhere.
  for (size_t cut = 0; cut < companion.size(); cut += cut < 300 ? 1 : 97)
    ExpectUnused(companion.substr(0, cut), RealNamesRead::kDamaged, "cut after " + std::to_string(cut));
  dir.Write("CAT.LFD", companion);
  EXPECT_EQ(ReadBack(), RealNamesRead::kUsed) << "whole again";
  EXPECT_EQ(NamesByKey(), expected);
}

TEST_F(CompanionFileTest, ACompanionOfAnotherCatalogueIsNotUsed) {
  WriteNamedCatalogue();
  // Another program's edit: a line added near the top, or one byte changed and the size kept.
  dir.Write("CAT.DAT", "0 24 0 0 NONE      FTTNEW:\r\n0 0 0 0 NONE      TFF\r\nNEW:\r\n" + catalogue);
  NewCatalog();
  const CatalogReadResult result = ReadCatalogNodes("D:\\CAT.DAT");
  EXPECT_EQ(result.realNames, RealNamesRead::kChanged);
  EXPECT_EQ(CountNodes(catalog.root), nodes + 2);
  EXPECT_EQ(real_names::Count(), 0u) << "no real name on a wrong entry";
  std::string edited = catalogue;
  edited[edited.find("1234")] = '5';
  dir.Write("CAT.DAT", edited);
  EXPECT_EQ(ReadBack(), RealNamesRead::kChanged);
  EXPECT_EQ(real_names::Count(), 0u);
  // An end-of-file mark and bytes after it, as an editor of DOS days appends: read as before,
  // and the companion is of another file.
  dir.Write("CAT.DAT", catalogue + "\x1A" "after");
  EXPECT_EQ(ReadBack(), RealNamesRead::kChanged);
  // The companion of another catalogue, put beside this one.
  dir.Write("CAT.DAT", catalogue);
  ASSERT_EQ(ReadBack(), RealNamesRead::kUsed);
  real_names::Set(Add(catalog.root, "AAA:", 24, 0, 413299648), "another name");
  ASSERT_TRUE(WriteCatalogNodes("D:\\OTHER.DAT"));
  dir.Write("CAT.LFD", dir.Read("OTHER.LFD"));
  EXPECT_EQ(ReadBack(), RealNamesRead::kChanged);
  EXPECT_EQ(real_names::Count(), 0u);
  // The same pair renamed together keeps its names: the name in the head only says what the
  // catalogue was called when it was written (a backup's companion names the catalogue).
  fs::rename(dir / "OTHER.DAT", dir / "THIRD.DAT");
  fs::rename(dir / "OTHER.LFD", dir / "THIRD.LFD");
  nodes += 1;
  EXPECT_EQ(ReadBack("D:\\THIRD.DAT"), RealNamesRead::kUsed);
  EXPECT_EQ(real_names::Of(catalog.root->child), "another name");
  EXPECT_EQ(real_names::Count(), 5u);
}

TEST_F(CompanionFileTest, NoCompanionIsNoMessageAndACatalogueWithoutNamesTakesAStaleOneAway) {
  WriteNamedCatalogue();
  fs::remove(dir / "CAT.LFD");
  EXPECT_EQ(ReadBack(), RealNamesRead::kNone);
  EXPECT_EQ(real_names::Count(), 0u);
  // Written again without names, the old companion goes, and the backup's is the old one's.
  dir.Write("CAT.LFD", companion);
  dir.Write("CAT.LFB", "an older backup's companion\n");
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT", "CAT.LFB"}));
  EXPECT_EQ(dir.Read("CAT.LFB"), companion);
  EXPECT_EQ(ReadBack("D:\\CAT.BAK"), RealNamesRead::kUsed);
  // Once more, without names again: the backup now has none, so no companion either.
  real_names::ForgetAll();
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT"}));
  // A directory at the companion's name is left alone when there are no names to write.
  fs::create_directory(dir / "CAT.LFD");
  EXPECT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  EXPECT_TRUE(fs::is_directory(dir / "CAT.LFD"));
}

TEST_F(CompanionFileTest, TheCompanionsBackupIsMadeBesideTheCataloguesByTheSameStep) {
  for (bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "by copy" : "by hard link");
    EmptyDrive();
    SetHardLinksRefused(linksRefused);
    WriteNamedCatalogue();
    struct stat old {};
    ASSERT_EQ(stat((dir / "CAT.LFD").c_str(), &old), 0);
    real_names::Set(catalog.root->child, "renamed games");
    catalog.changed = true;
    ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
    EXPECT_EQ(dir.Read("CAT.BAK"), catalogue);
    EXPECT_EQ(dir.Read("CAT.LFB"), companion);
    struct stat backup {};
    ASSERT_EQ(stat((dir / "CAT.LFB").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino == old.st_ino, !linksRefused) << "the old companion itself, or one copy of it";
    EXPECT_EQ(Files(), (std::vector<std::string>{"CAT.BAK", "CAT.DAT", "CAT.LFB", "CAT.LFD"}));
    // Both backups read as a pair, and so do the new files.
    EXPECT_EQ(ReadBack("D:\\CAT.BAK"), RealNamesRead::kUsed);
    EXPECT_EQ(NamesByKey(), expected);
    EXPECT_EQ(ReadBack(), RealNamesRead::kUsed);
    EXPECT_EQ(real_names::Of(catalog.root->child), "renamed games");
  }
}

TEST_F(CompanionFileTest, NamesThatLeaveNoRoomForACompanion) {
  // X.LFL would be its own companion: the catalogue is written and the names are not kept.
  NewCatalog();
  BuildNamedTree();
  CatalogWriteResult result = SaveCatalogFile("D:\\X.LFL");
  EXPECT_TRUE(result.written);
  EXPECT_TRUE(result.realNamesNotKept);
  EXPECT_EQ(Files(), (std::vector<std::string>{"X.LFL"}));
  EXPECT_FALSE(WriteCatalogNodes("D:\\PLAIN.DAT").realNamesNotKept);
  // X.LFB: its companion is X.LFL, and its backup X.BAK gets none (it would be X.LFB itself).
  for (int write = 0; write < 2; ++write) {
    catalog.changed = true;
    result = SaveCatalogFile("D:\\X.LFB");
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.realNamesNotKept);
  }
  EXPECT_EQ(dir.Read("X.BAK"), dir.Read("X.LFB"));
  EXPECT_EQ(dir.Read("X.LFL").rfind("DORVANE REAL NAMES 1\ncatalog X.LFB\n", 0), 0u);
  nodes = CountNodes(catalog.root) - 1;
  EXPECT_EQ(ReadBack("D:\\X.LFB"), RealNamesRead::kUsed);
  EXPECT_EQ(real_names::Count(), 4u);
}

TEST_F(CompanionFileTest, AWriteThatCannotPutTheCompanionInPlaceTouchesNothing) {
  WriteNamedCatalogue();
  fs::remove(dir / "CAT.LFD");
  fs::create_directory(dir / "CAT.LFD");
  catalog.changed = true;
  const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.ioCode, kAccessDenied);
  EXPECT_TRUE(catalog.changed);
  EXPECT_EQ(dir.Read("CAT.DAT"), catalogue);
  EXPECT_FALSE(fs::exists(dir / "CAT.BAK")) << "no backup was made";
  EXPECT_TRUE(fs::is_directory(dir / "CAT.LFD"));
}

TEST_F(CompanionFileTest, ADiskFullAtAnyWriteLeavesBothOldFilesOrBothNewOnesAndNothingBeside) {
  for (bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "backups by copy" : "backups by hard link");
    int faults = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " fails");
      EmptyDrive();
      SetHardLinksRefused(linksRefused);
      WriteNamedCatalogue();
      const std::string oldCatalogue = catalogue, oldCompanion = companion;
      // A new pair: another volume in front (every line moves) and another name.
      Add(catalog.root, "AAA:", 24, 0, 413299648);
      real_names::Set(Doom(), "Doom II.exe");
      catalog.changed = true;
      SetWriteFault(n, kDiskWriteError);
      const CatalogWriteResult result = SaveCatalogFile("D:\\CAT.DAT");
      const bool taken = !WriteFaultArmed();
      ClearFaults();
      SetHardLinksRefused(linksRefused);
      const std::vector<std::string> files = Files();
      if (!taken) {
        EXPECT_TRUE(result.written);
        EXPECT_GE(faults, linksRefused ? 4 : 2) << "the backups, the catalogue and the companion each failed";
        nodes += 1;
        EXPECT_EQ(ReadBack(), RealNamesRead::kUsed);
        EXPECT_EQ(real_names::Of(Doom()), "Doom II.exe");
        break;
      }
      ++faults;
      EXPECT_FALSE(result.written);
      EXPECT_TRUE(catalog.changed);
      EXPECT_EQ(dir.Read("CAT.DAT"), oldCatalogue);
      EXPECT_EQ(dir.Read("CAT.LFD"), oldCompanion);
      // The backups made before the failure are the old pair.
      if (fs::exists(dir / "CAT.BAK")) {
        EXPECT_EQ(dir.Read("CAT.BAK"), oldCatalogue);
      }
      if (fs::exists(dir / "CAT.LFB")) {
        EXPECT_EQ(dir.Read("CAT.LFB"), oldCompanion);
      }
      for (const std::string& name : files)
        EXPECT_TRUE(name == "CAT.DAT" || name == "CAT.LFD" || name == "CAT.BAK" || name == "CAT.LFB")
            << name << " left beside them";
      if (HasFailure()) return;
    }
  }
}

// A companion of many blocks is read beside the catalogue, not after it: whatever stops either
// file part way (the companion's end damaged, the catalogue cut short, memory running out while
// it is read, a catalogue of other bytes), none of the names is used, and the next read of the
// pair uses them all again.
TEST_F(CompanionFileTest, ALargeCompanionIsUsedWholeOrNotAtAllWhereverTheReadingStops) {
  constexpr int kEntries = 20000;
  NewCatalog();
  BigCatalogue(kEntries);
  for (CatalogNode* p = catalog.root->child->child->child; p; p = p->next)
    real_names::Set(p, "the real name of " + p->Name() + ", long enough for many blocks");
  ASSERT_TRUE(SaveCatalogFile("D:\\CAT.DAT"));
  catalogue = dir.Read("CAT.DAT");
  companion = dir.Read("CAT.LFD");
  ASSERT_GT(companion.size(), size_t{1} << 20) << "many of the blocks it is read in";
  nodes = CountNodes(catalog.root);
  const auto read = [&] {
    NewCatalog();
    return ReadCatalogNodes("D:\\CAT.DAT");
  };
  ASSERT_EQ(read().realNames, RealNamesRead::kUsed);
  ASSERT_EQ(real_names::Count(), static_cast<size_t>(kEntries));

  const struct {
    std::string what;
    std::string text;
  } damaged[] = {
      {"no end", companion.substr(0, companion.size() - 4)},
      {"the last name with a raw control byte",
       companion.substr(0, companion.size() - 5) + "\x01\nend\n"},
      {"a count one too many", std::string(companion).replace(companion.find("names 20000"), 11, "names 20001")},
  };
  for (const auto& c : damaged) ExpectUnused(c.text, RealNamesRead::kDamaged, c.what);

  dir.Write("CAT.LFD", companion);
  dir.Write("CAT.DAT", catalogue.substr(0, catalogue.size() / 2));
  CatalogReadResult result = read();
  EXPECT_NE(result.ioCode, 0) << "cut short";
  EXPECT_EQ(result.realNames, RealNamesRead::kNone);
  EXPECT_EQ(real_names::Count(), 0u);

  dir.Write("CAT.DAT", catalogue);
  HeapSetBudget(322 + 1000 * kNodeHeapBytes);
  result = read();
  HeapSetBudget(kDefaultHeapBytes);
  EXPECT_TRUE(result.memoryLow);
  EXPECT_EQ(result.realNames, RealNamesRead::kNone);
  EXPECT_EQ(real_names::Count(), 0u);

  std::string edited = catalogue;
  edited[edited.rfind("some comment")] = 'S';
  dir.Write("CAT.DAT", edited);
  EXPECT_EQ(read().realNames, RealNamesRead::kChanged);
  EXPECT_EQ(real_names::Count(), 0u);

  dir.Write("CAT.DAT", catalogue);
  EXPECT_EQ(ReadBack(), RealNamesRead::kUsed);
  EXPECT_EQ(real_names::Count(), static_cast<size_t>(kEntries));
}

}  // namespace
