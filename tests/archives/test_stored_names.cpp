// The whole names ZIP and LZH members are stored under, kept beside the 8.3 names the readers
// catalogue: the full path, in UTF-8, only where it is not the catalogued name itself.
#include <gtest/gtest.h>

#include "archives/archive_fixtures.h"
#include "scan/archives/archive_reader.h"

namespace {

struct NameCase {
  std::string stored;      // the name bytes in the archive
  std::string catalogued;  // the 8.3 name the member gets
  std::string real;        // the real name kept beside it ("" for none)
};

// Catalogues an archive of one member a case and compares what each member is known by.
void CheckNames(const std::string& fileName, ArchiveReader reader,
                const std::function<std::string(const std::vector<Entry>&)>& build,
                const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    FreshPlatform();
    TempDir dir;
    WriteBytes(dir.Path(), fileName, build({{c.stored, "data"}}));
    const Outcome out = CatalogueArchive(dir.Path(), fileName, reader);
    ASSERT_EQ(out.members.size(), 1u);
    EXPECT_EQ(out.members[0].name, c.catalogued);
    EXPECT_EQ(out.storedNames[0], c.real);
  }
}

const std::string kLongPath = "projects/dorvane/documentation/" + std::string(280, 'n') + ".txt";

}  // namespace

TEST(StoredNames, ZipMembersInCodePage437) {
  CheckNames("PACK.ZIP", ReadZipDirectory, [](const std::vector<Entry>& e) { return ZipBytes(e); },
             {
                 {"README.TXT", "README.TXT", ""},
                 {"DOCS/GUIDE.TXT", "DOCS/GUIDE.T", "DOCS/GUIDE.TXT"},
                 {"DOCS\\READ.ME", "DOCS\\READ.ME", ""},
                 // Ä as DOS stores it: the same name once the code page is read.
                 {"\x8ERGER.TXT", "\x8ERGER.TXT", ""},
                 {"\x8E\x84RGERLICH.TXT", "\x8E\x84RGERLICH.T", "\xC3\x84\xC3\xA4RGERLICH.TXT"},
                 {"A\rB.TXT", "A_B.TXT", "A\rB.TXT"},
                 {kLongPath, kLongPath.substr(0, 12), kLongPath},
             });
}

TEST(StoredNames, ZipMembersFlaggedUtf8) {
  ZipForm utf8;
  utf8.utf8Names = true;
  CheckNames("PACK.ZIP", ReadZipDirectory, [&](const std::vector<Entry>& e) { return ZipBytes(e, utf8); },
             {
                 {"README.TXT", "README.TXT", ""},
                 // The catalogued name keeps the bytes as they are, as the DOS reader did.
                 {"\xC3\x84RGER.TXT", "\xC3\x84RGER.TXT", "\xC3\x84RGER.TXT"},
                 {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE6\x96\x87.txt",
                  "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE6\x96", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E/\xE6\x96\x87.txt"},
             });
}

namespace {

// A level-1 LZH header (stored method) for name with extended headers of the given types and
// data, made on system os, followed by the data "x".
std::string Level1(const std::string& name, const std::vector<std::pair<uint8_t, std::string>>& extended,
                   char os = 'U') {
  std::string ext;
  for (const auto& [type, data] : extended) {
    Put8(ext, type);
    ext += data;
    Put16(ext, 0);  // the size of the next one, patched below
  }
  // Each extended header's size stands in the two bytes before it.
  std::vector<size_t> sizes;
  for (const auto& [type, data] : extended) sizes.push_back(data.size() + 3);
  std::string body = "-lh0-";
  Put32(body, static_cast<uint32_t>(ext.size() + 1));
  Put32(body, 1);
  Put16(body, TimeWord(Stamp(1994, 3, 15, 12, 34, 56)));
  Put16(body, DateWord(Stamp(1994, 3, 15, 12, 34, 56)));
  Put8(body, 0x20);
  Put8(body, 1);  // level 1
  Put8(body, static_cast<uint32_t>(name.size()));
  body += name;
  Put16(body, 0);  // CRC
  Put8(body, static_cast<uint8_t>(os));
  Put16(body, sizes.empty() ? 0 : static_cast<uint32_t>(sizes[0]));
  size_t at = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    at += sizes[i];
    const uint32_t next = i + 1 < sizes.size() ? static_cast<uint32_t>(sizes[i + 1]) : 0;
    ext[at - 2] = static_cast<char>(next & 0xFF);
    ext[at - 1] = static_cast<char>(next >> 8);
  }
  std::string out;
  Put8(out, static_cast<uint32_t>(body.size()));
  Put8(out, 0);  // checksum (not checked by the reader)
  return out + body + ext + "x";
}

}  // namespace

TEST(StoredNames, LzhMembersWithTheirPaths) {
  const struct {
    std::string label;
    std::string bytes;
    std::string catalogued;
    std::string real;
  } cases[] = {
      {"level 0, a path in the name", LzhBytes({{"D\\R.TXT", "x"}}), "D\\R.TXT", ""},
      {"level 0 in code page 437", LzhBytes({{"\x8ERGER.TXT", "x"}}), "\x8ERGER.TXT", ""},
      {"level 1, no extended header", Level1("PLAIN.TXT", {}) + std::string(1, '\0'), "PLAIN.TXT", ""},
      {"level 1 with a directory", Level1("R.TXT", {{0x02, "DOCS\xFFSUB\xFF"}}) + std::string(1, '\0'), "R.TXT",
       "DOCS/SUB/R.TXT"},
      {"level 1, a long name of its own", Level1("", {{0x01, "a long file name.text"}, {0x02, "docs"}}) + std::string(1, '\0'),
       "", "docs/a long file name.text"},
      {"level 1 from Unix, UTF-8", Level1("R.TXT", {{0x02, "\xC3\xA4rger"}}) + std::string(1, '\0'), "R.TXT",
       "\xC3\xA4rger/R.TXT"},
      {"level 1 from DOS, code page 437", Level1("R.TXT", {{0x02, "\x84RGER"}}, 'M') + std::string(1, '\0'),
       "R.TXT", "\xC3\xA4RGER/R.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FreshPlatform();
    TempDir dir;
    WriteBytes(dir.Path(), "PACK.LZH", c.bytes);
    const Outcome out = CatalogueArchive(dir.Path(), "PACK.LZH", ReadLzhDirectory);
    ASSERT_EQ(out.members.size(), 1u);
    EXPECT_EQ(out.members[0].name, c.catalogued);
    EXPECT_EQ(out.storedNames[0], c.real);
    EXPECT_EQ(out.mark, "");
  }
}
