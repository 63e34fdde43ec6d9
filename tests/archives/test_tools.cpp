// ZIP and ARC archives made by the real tools (zip, arc) at test time, whole, cut and damaged.
#include <gtest/gtest.h>

#include <functional>

#include "archives/archive_fixtures.h"
#include "scan/archives/archive_reader.h"

namespace {

// Has the real zip and arc programs pack files of known size and time, then checks what the
// archive readers list. For each case RunCases fills a new directory with the members, runs the
// command, passes the archive's bytes through the change if there is one, and catalogues the
// result. A damaged archive must still be listed, with the members found before the damage and the
// corrupt mark.
struct ToolCase {
  std::string label;
  std::string archive;
  std::string command;  // run in the directory holding the member files
  // A change to the made archive's bytes (cut, damage); none when empty.
  std::function<std::string(const std::string&)> change;
  ArchiveReader reader;
  std::vector<Member> members;
  std::string mark;
};

// Both times have even seconds because DOS timestamps count in steps of two; an odd second would
// not survive the archive.
const int32_t kWhen = Stamp(2003, 7, 14, 9, 26, 40);
const int32_t kLater = Stamp(2010, 1, 2, 3, 4, 6);

// The files the archives are made of, with known sizes and times.
void MakeMembers(const TempDir& dir) {
  dir.Write("A.TXT", "hello world\n");
  dir.Write("B.TXT", std::string(1800, 'b'));
  dir.Write("C.DOC", std::string(300, 'c'));
  dir.Write("DOCS/READ.ME", "read me\n");
  dir.Write("SOURCE/PROGRAM.PAS", "program p; begin end.\n");
  dir.Write("averyveryverylongname.txt", "long\n");
  for (const char* f : {"A.TXT", "B.TXT", "DOCS/READ.ME", "SOURCE/PROGRAM.PAS",
                        "averyveryverylongname.txt"})
    SetLocalTime(dir / f, 2003, 7, 14, 9, 26, 40);
  SetLocalTime(dir / "C.DOC", 2010, 1, 2, 3, 4, 6);
}

std::string Cut(const std::string& s, size_t at) { return s.substr(0, at); }

void RunCases(const std::vector<ToolCase>& cases) {
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.label);
    FreshPlatform();
    TempDir dir;
    MakeMembers(dir);
    // The parentheses keep the outer redirection off the last command of a pipeline: without them
    // "cat > STREAM.ZIP" would send its output to /dev/null and leave the archive empty.
    ASSERT_EQ(RunIn(dir.Path(), "(" + c.command + ") >/dev/null 2>&1"), 0) << c.command;
    if (c.change) WriteBytes(dir.Path(), c.archive, c.change(ReadBytes(dir / c.archive)));
    Outcome out = CatalogueArchive(dir.Path(), c.archive, c.reader);
    EXPECT_TRUE(out.listed);
    // Expected members stand in name order, not archive order: DEFL.ZIP is packed B, C, A and
    // still expects A.TXT first.
    EXPECT_EQ(out.members, c.members);
    EXPECT_EQ(out.mark, c.mark);
  }
}

const Member kA{"A.TXT", 12, kWhen, 0}, kB{"B.TXT", 1800, kWhen, 0}, kC{"C.DOC", 300, kLater, 0};

TEST(ToolMadeArchives, Zip) {
  if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed";
  const std::string Z = kZipCorruptMark;
  // The cut at 238 counts, for each member, a 30-byte local header, a 5-byte name and 28 bytes of
  // extra fields. A.TXT ends at 75 and B.TXT's data starts at 138, so 100 of its 1800 bytes
  // remain; its header is whole, so it is still listed at full size. Names are expected cut to 12
  // characters.
  RunCases({
      {"stored", "STORED.ZIP", "zip -q -0 STORED.ZIP A.TXT B.TXT C.DOC", nullptr,
       ReadZipDirectory, {kA, kB, kC}, ""},
      {"deflated", "DEFL.ZIP", "zip -q -9 DEFL.ZIP B.TXT C.DOC A.TXT", nullptr, ReadZipDirectory,
       {kA, kB, kC}, ""},
      {"folders and long names", "FOLD.ZIP",
       "zip -q -D FOLD.ZIP DOCS/READ.ME SOURCE/PROGRAM.PAS averyveryverylongname.txt", nullptr,
       ReadZipDirectory,
       {{"DOCS/READ.ME", 8, kWhen, 0}, {"SOURCE/PROGR", 22, kWhen, 0},
        {"averyveryver", 5, kWhen, 0}},
       ""},
      // Streamed output carries data descriptors (compressed size zero in the local header):
      // the sizes come from the central directory, and without one the walk stops as damage.
      {"written with data descriptors", "STREAM.ZIP",
       "zip -q - A.TXT B.TXT C.DOC | cat > STREAM.ZIP", nullptr, ReadZipDirectory, {kA, kB, kC},
       ""},
      {"written with data descriptors, end record cut off", "SCUT.ZIP",
       "zip -q - A.TXT B.TXT C.DOC | cat > SCUT.ZIP",
       [](const std::string& s) { return Cut(s, s.size() - 30); }, ReadZipDirectory, {kA}, Z},
      {"cut in the middle", "CUT.ZIP", "zip -q -0 CUT.ZIP A.TXT B.TXT C.DOC",
       [](const std::string& s) { return Cut(s, 30 + 5 + 28 + 12 + 30 + 5 + 28 + 100); },
       ReadZipDirectory, {kA, kB}, Z},
      {"second header damaged", "BAD.ZIP", "zip -q -0 BAD.ZIP A.TXT B.TXT C.DOC",
       [](std::string s) {
         // Searching from offset 4 passes the first member's own signature, so the second local
         // header is hit.
         s[s.find("PK\x03\x04", 4)] = 'X';
         return s;
       },
       ReadZipDirectory, {kA}, Z},
  });
}

TEST(ToolMadeArchives, Arc) {
  if (!HaveTool("arc")) GTEST_SKIP() << "arc is not installed";
  const std::string A = kArcCorruptMark;
  // An ARC member header takes 29 bytes and A.TXT's data 12, so offset 41 is where the second
  // header starts. Dropping the last two bytes removes only the end header: all members are
  // listed, but the mark is still expected.
  RunCases({
      {"three members", "TOOLS.ARC", "arc a TOOLS.ARC A.TXT B.TXT C.DOC", nullptr,
       ReadArcDirectory, {kA, kB, kC}, ""},
      {"cut after the first member", "CUT.ARC", "arc a CUT.ARC A.TXT B.TXT C.DOC",
       [](const std::string& s) { return Cut(s, 29 + 12); }, ReadArcDirectory, {kA}, A},
      {"end header missing", "NOEND.ARC", "arc a NOEND.ARC A.TXT B.TXT C.DOC",
       [](const std::string& s) { return Cut(s, s.size() - 2); }, ReadArcDirectory,
       {kA, kB, kC}, A},
      {"second marker damaged", "BAD.ARC", "arc a BAD.ARC A.TXT B.TXT C.DOC",
       [&](std::string s) {
         s[29 + 12] = 'X';
         return s;
       },
       ReadArcDirectory, {kA}, A},
  });
}

}  // namespace
