// The four readers over archives built byte by byte: whole, truncated and damaged forms, each
// case with the members and the mark it must give.
#include <gtest/gtest.h>

#include <functional>

#include "archives/archive_fixtures.h"
#include "scan/archives/archive_reader.h"

namespace {

// Runs tables of cases through one routine: each case builds its bytes, writes them to a fresh
// directory, catalogues the file with the reader it names and compares the outcome. The offset
// helpers repeat the layout arithmetic of the fixtures, so that a cut or patch lands in a chosen
// field; a change of layout there must be followed here. The tables separate a file the reader
// does not accept (not listed, no mark) from one that fails later (listed with the members found
// so far, and marked).
const Entry kReadme{"README.TXT", "hello\r\n", Stamp(1994, 3, 15, 12, 34, 56), 0x21};
// 300 bytes leave room for a cut well inside the data, and the size needs more than one byte of
// its field.
const Entry kProg{"PROG.EXE", std::string(300, 'x'), Stamp(1995, 6, 1, 8, 0, 0), 0x20};
// A member without data: its header is followed directly by the next record. The time is the last
// one a DOS stamp can hold, since DOS counts seconds in twos; the other stamps here use even
// seconds for the same reason.
const Entry kAlpha{"ALPHA.DOC", "", Stamp(2001, 12, 31, 23, 59, 58), 0x01};
// Stored in reverse alphabetical order, so an expected list that starts with ALPHA.DOC shows that
// the members were sorted and not merely read in turn.
const std::vector<Entry> kThree{kReadme, kProg, kAlpha};

// Builds the expected member from the entry that went into the archive. The attribute defaults to
// 0 even though the entries carry others: only the LZH cases pass one, as only there is it
// expected to come through.
Member M(const Entry& e, uint8_t attr = 0, std::string name = "") {
  return {name.empty() ? e.name : name, static_cast<double>(e.data.size()), e.stamp, attr};
}

struct Case {
  std::string label;
  std::string fileName;
  // Called by Check, not when the table is built. Most of these lambdas capture the test's locals
  // by reference, so those must outlive the loop over the cases.
  std::function<std::string()> bytes;
  ArchiveReader reader;
  // When false, Check still compares members and mark, so such a case states an empty list and an
  // empty mark.
  bool listed;
  std::vector<Member> members;
  std::string mark;
  std::string path = "";
  std::string listingPath = "";  // expected when listed and not empty
};

// An offset beyond the end gives the whole string and no error, so a miscounted cut would leave
// the archive undamaged.
std::string Cut(const std::string& s, size_t at) { return s.substr(0, at); }

// Offset of the k-th member's header (0-based) in archives built by the fixtures.
size_t ZipAt(const std::vector<Entry>& es, size_t k) {
  size_t at = 0;
  // 30 bytes of fixed local header, then name and data. In kThree the second member is at 30 + 10
  // + 7 = 47. This holds only for the form without data descriptors; streamedAt below counts
  // those.
  for (size_t i = 0; i < k; ++i) at += 30 + es[i].name.size() + es[i].data.size();
  return at;
}
size_t ArcAt(const std::vector<Entry>& es, size_t k, size_t header = 29) {
  size_t at = 0;
  // The name is not added, because ARC keeps it in a 13-byte field inside the fixed header. The
  // second member of kThree is at 29 + 7 = 36.
  for (size_t i = 0; i < k; ++i) at += header + es[i].data.size();
  return at;
}
size_t LzhAt(const std::vector<Entry>& es, size_t k) {
  size_t at = 0;
  // The 24 bytes are the 22 before the name and the two CRC bytes after it, as in a level-0
  // header. The second member of kThree is at 24 + 10 + 7 = 41.
  for (size_t i = 0; i < k; ++i) at += 24 + es[i].name.size() + es[i].data.size();
  return at;
}
std::string Patch(std::string s, size_t at, const std::string& with) {
  // Replaces as many bytes as it writes, so later offsets stay valid as long as the patch ends
  // within the string. A literal passed as the new bytes ends at its first zero byte; bytes with
  // zeros in them must come as a std::string of known length.
  s.replace(at, with.size(), with);
  return s;
}

void Check(const Case& c) {
  SCOPED_TRACE(c.label);
  // Platform and directory are renewed for each case, so no case sees files or catalogue state
  // left by the one before.
  FreshPlatform();
  TempDir dir;
  WriteBytes(dir.Path(), c.fileName, c.bytes());
  Outcome out = CatalogueArchive(dir.Path(), c.fileName, c.reader, c.path);
  EXPECT_EQ(out.listed, c.listed);
  // Vector equality also compares the order, so this checks the sorting as well as the members.
  EXPECT_EQ(out.members, c.members);
  EXPECT_EQ(out.mark, c.mark);
  if (c.listed) {
    // Without a listingPath of its own, a case expects path, backslash and file name: \UTILS and
    // PACK.ZIP give \UTILS\PACK.ZIP, and an empty path gives a leading backslash.
    EXPECT_EQ(out.listingPath, c.listingPath.empty() ? c.path + "\\" + c.fileName : c.listingPath);
    EXPECT_EQ(out.diskNumber, 42);
    EXPECT_EQ(out.category, "GAMES     ");
  }
}

const std::string Z = kZipCorruptMark, A = kArcCorruptMark, L = kLzhCorruptMark,
                  O = kZooCorruptMark;

TEST(ZipReader, CasesBuiltByteByByte) {
  // The first name is exactly 12 characters and stays whole; the second is longer and ends as
  // SOURCE/PROGR. The folder counts towards the 12.
  const std::vector<Entry> folders{{"DOCS/READ.ME", "r"}, {"SOURCE/PROGRAM.PAS", "program"}};
  // 0xAF is replaced only as the first character: the second name keeps the one before its
  // extension.
  const std::vector<Entry> unsafe{{"A\rB\nC\x1A.TXT", "x"}, {"\xAFNOTE\xAF.TXT", "yy"}};
  // PROG.EXE follows the long name to prove the step to the next header uses the stored length of
  // 300, not the 12 characters kept.
  const std::vector<Entry> longName{{std::string(300, 'N'), "1"}, kProg};
  const size_t second = ZipAt(kThree, 1);
  // A member counts once its header and name are whole: cut 100 bytes into its data, PROG.EXE is
  // still listed with its full 300. A cut exactly between two members is marked too, as the
  // central directory is then absent.
  const std::vector<Case> cases{
      {"three stored members, sorted by name", "PACK.ZIP", [&] { return ZipBytes(kThree); },
       ReadZipDirectory, true, {M(kAlpha), M(kProg), M(kReadme)}, "", "\\UTILS"},
      {"names cut to 12, folder prefix kept", "DOCS.ZIP", [&] { return ZipBytes(folders); },
       ReadZipDirectory, true, {{"DOCS/READ.ME", 1, folders[0].stamp, 0},
                                {"SOURCE/PROGR", 7, folders[1].stamp, 0}}, ""},
      {"CR, LF, 0x1A and a leading 0xAF (a removed entry's mark) become _", "ODD.ZIP",
       [&] { return ZipBytes(unsafe); }, ReadZipDirectory, true,
       {{"A_B_C_.TXT", 1, unsafe[0].stamp, 0}, {"_NOTE\xAF.TXT", 2, unsafe[1].stamp, 0}}, ""},
      {"a name of 300 bytes: 12 kept, the walk goes on past all of it", "LONG.ZIP",
       [&] { return ZipBytes(longName); }, ReadZipDirectory, true,
       {{"NNNNNNNNNNNN", 1, longName[0].stamp, 0}, M(kProg)}, ""},
      {"cut in the second member's data", "CUT1.ZIP",
       [&] { return Cut(ZipBytes(kThree), second + 30 + 8 + 100); }, ReadZipDirectory, true,
       {M(kProg), M(kReadme)}, Z},
      {"cut inside the second local header", "CUT2.ZIP",
       [&] { return Cut(ZipBytes(kThree), second + 20); }, ReadZipDirectory, true, {M(kReadme)}, Z},
      {"cut just after the second header's signature", "CUT3.ZIP",
       [&] { return Cut(ZipBytes(kThree), second + 4); }, ReadZipDirectory, true, {M(kReadme)}, Z},
      {"cut inside the second member's name", "CUT4.ZIP",
       [&] { return Cut(ZipBytes(kThree), second + 33); }, ReadZipDirectory, true, {M(kReadme)}, Z},
      {"cut at a member boundary: no central directory", "CUT5.ZIP",
       [&] { return Cut(ZipBytes(kThree), second); }, ReadZipDirectory, true, {M(kReadme)}, Z},
      {"second signature damaged", "BAD.ZIP",
       [&] { return Patch(ZipBytes(kThree), second, "XX"); }, ReadZipDirectory, true,
       {M(kReadme)}, Z},
      {"first record not a local header", "SFX.ZIP",
       [&] { return "MZ" + ZipBytes(kThree); }, ReadZipDirectory, false, {}, ""},
      {"an empty ZIP: the end record alone", "EMPTY.ZIP", [] { return EmptyZipBytes(); },
       ReadZipDirectory, false, {}, ""},
      {"an empty file", "NULL.ZIP", [] { return std::string(); }, ReadZipDirectory, false, {}, ""},
  };
  for (const Case& c : cases) Check(c);
}

// Members whose local headers leave the sizes out (data descriptors, ZIP64 markers) take them
// from the central directory; without a central directory entry the walk stops there as before.
TEST(ZipReader, SizesLeftOutOfLocalHeaders) {
  // The flags after the descriptor kind move central sizes and offsets into the ZIP64 extra field
  // and, with the second one, add a ZIP64 end record.
  const ZipForm signed_{Descriptor::Signed}, unsigned_{Descriptor::Unsigned},
      zip64{Descriptor::Zip64}, centralZip64{Descriptor::Signed, true},
      allZip64{Descriptor::Zip64, true, true};
  const std::string streamed = ZipBytes(kThree, signed_);
  // Local header of the k-th member, and the central directory, in a signed-descriptor ZIP.
  auto streamedAt = [&](size_t k) {
    size_t at = 0;
    // The extra 16 are the signed descriptor after the data: signature, CRC and two sizes of four
    // bytes each. The second header is thus at 30 + 10 + 7 + 16 = 63.
    for (size_t i = 0; i < k; ++i) at += 30 + kThree[i].name.size() + kThree[i].data.size() + 16;
    return at;
  };
  // The offset after the last member is where the central directory starts: 63 + 354 + 55 = 472.
  const size_t central = streamedAt(kThree.size());
  // A central record has 46 fixed bytes before its name. Its local header offset is at byte 42;
  // the NOENTRY case changes the low byte there from 63 to 1, so the record no longer leads to the
  // second member.
  const size_t secondCentral = central + 46 + kThree[0].name.size();
  auto sizesOut = [&](std::string s) {
    // Bytes 18 to 25 of a local header hold the compressed and uncompressed sizes. Both become
    // 0xFFFFFFFF while the data and the central directory stay intact.
    for (size_t k = 0; k < kThree.size(); ++k) s = Patch(s, ZipAt(kThree, k) + 18, std::string(8, '\xFF'));
    return s;
  };
  auto secondExtraRenamed = [&] {
    std::string s = ZipBytes(kThree, centralZip64);
    // Extra field ID 1 and length 24, both little-endian. The explicit length 4 is needed because
    // the literal contains zero bytes.
    const std::string tag("\x01\x00\x18\x00", 4);
    // The second match is the second member's field; its ID becomes 9, so it no longer reads as
    // ZIP64. If there were no second match, replace would throw rather than let the case run on
    // undamaged bytes.
    return Patch(s, s.find(tag, s.find(tag) + 1), "\x09");
  };
  // Size 0 stands for a size that could not be found: the member is still catalogued from its
  // local header, but the walk cannot step over its data and ends there with the mark.
  const Member readmeUnsized{kReadme.name, 0, kReadme.stamp, 0};
  const Member progUnsized{kProg.name, 0, kProg.stamp, 0};
  const std::vector<Member> all{M(kAlpha), M(kProg), M(kReadme)};
  const std::vector<Case> cases{
      {"data descriptors with signatures", "SIGNED.ZIP", [&] { return streamed; },
       ReadZipDirectory, true, all, ""},
      {"data descriptors without signatures", "UNSIGNED.ZIP",
       [&] { return ZipBytes(kThree, unsigned_); }, ReadZipDirectory, true, all, ""},
      {"ZIP64 markers in the local headers, 24-byte descriptors", "PIPE.ZIP",
       [&] { return ZipBytes(kThree, zip64); }, ReadZipDirectory, true, all, ""},
      {"central sizes and offsets in the ZIP64 extra field", "C64.ZIP",
       [&] { return ZipBytes(kThree, centralZip64); }, ReadZipDirectory, true, all, ""},
      {"the central directory found through the ZIP64 end record", "E64.ZIP",
       [&] { return ZipBytes(kThree, allZip64); }, ReadZipDirectory, true, all, ""},
      {"local sizes 0xFFFFFFFF without a descriptor", "MARKED.ZIP",
       [&] { return sizesOut(ZipBytes(kThree)); }, ReadZipDirectory, true, all, ""},
      {"a false end record in the archive comment", "NOTE.ZIP",
       [&] {
         std::string s = streamed;
         // The low byte of the comment length, in the last two bytes of the end record, is set to
         // 30: the 4-byte false signature and 26 filler bytes. A search from the end of the file
         // meets the false record first and has to pass over it.
         s[s.size() - 2] = 30;
         return s + "PK\x05\x06" + std::string(26, 'x');
       },
       ReadZipDirectory, true, all, ""},
      {"descriptors, the central directory cut off", "CUTCD.ZIP",
       [&] { return Cut(streamed, central + 10); }, ReadZipDirectory, true, {readmeUnsized}, Z},
      {"descriptors, no central entry for the second member", "NOENTRY.ZIP",
       [&] { return Patch(streamed, secondCentral + 42, "\x01"); }, ReadZipDirectory, true,
       {progUnsized, M(kReadme)}, Z},
      {"descriptors, the second member's ZIP64 extra field missing", "NOEXTRA.ZIP",
       secondExtraRenamed, ReadZipDirectory, true, {progUnsized, M(kReadme)}, Z},
      {"descriptors, the second local signature damaged", "BADSIG.ZIP",
       [&] { return Patch(streamed, streamedAt(1), "XX"); }, ReadZipDirectory, true,
       {M(kReadme)}, Z},
      {"descriptors, the first record not a local header", "SFX2.ZIP",
       [&] { return "MZ" + streamed; }, ReadZipDirectory, false, {}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ArcReader, CasesBuiltByteByByte) {
  // All 13 bytes of the name field are used, leaving no terminating zero, so the reader has to
  // stop by count.
  const std::vector<Entry> unended{{"THIRTEENCHARS", "abc"}};
  const size_t second = ArcAt(kThree, 1);
  const std::string full = ArcBytes(kThree);
  // Only the 1A 00 end header finishes an ARC normally: losing one or both of its bytes brings the
  // mark even when all members were read, while bytes after it are ignored. Alone, it is a listed
  // archive with no members.
  const std::vector<Case> cases{
      {"three members, ending exactly with 1A 00", "TOOLS.ARC", [&] { return full; },
       ReadArcDirectory, true, {M(kAlpha), M(kProg), M(kReadme)}, ""},
      {"PAK with extension records after the end header", "DATA.PAK",
       [&] { return ArcBytes(kThree, 10) + "\xFE\x01" + std::string(20, '\x07'); },
       ReadArcDirectory, true, {M(kAlpha), M(kProg), M(kReadme)}, ""},
      {"CP/M padding with ^Z after the end header", "CPM.ARC",
       [&] { return full + std::string(100, '\x1A'); }, ReadArcDirectory, true,
       {M(kAlpha), M(kProg), M(kReadme)}, ""},
      {"the oldest header form (type 1, 25 bytes, stored)", "OLD.ARC",
       [&] { return ArcBytes(kThree, 1); }, ReadArcDirectory, true,
       {M(kAlpha), M(kProg), M(kReadme)}, ""},
      {"no end header after the last member's data", "NOEND.ARC",
       [&] { return Cut(full, full.size() - 2); }, ReadArcDirectory, true,
       {M(kAlpha), M(kProg), M(kReadme)}, A},
      {"end header cut to its marker", "HALF.ARC", [&] { return Cut(full, full.size() - 1); },
       ReadArcDirectory, true, {M(kAlpha), M(kProg), M(kReadme)}, A},
      {"cut inside the second header", "CUT1.ARC", [&] { return Cut(full, second + 20); },
       ReadArcDirectory, true, {M(kReadme)}, A},
      {"cut in the second member's data", "CUT2.ARC", [&] { return Cut(full, second + 29 + 10); },
       ReadArcDirectory, true, {M(kProg), M(kReadme)}, A},
      {"second marker damaged", "BAD.ARC", [&] { return Patch(full, second, "X"); },
       ReadArcDirectory, true, {M(kReadme)}, A},
      {"damaged PAK gets the ARC mark", "BAD.PAK",
       [&] { return Patch(ArcBytes(kThree, 11), second, "X"); }, ReadArcDirectory, true,
       {M(kReadme)}, A},
      {"a name filling all 13 bytes: 12 kept", "FULL.ARC", [&] { return ArcBytes(unended); },
       ReadArcDirectory, true, {{"THIRTEENCHAR", 3, unended[0].stamp, 0}}, ""},
      {"an empty archive: the end header alone", "EMPTY.ARC",
       [] { return std::string("\x1A\x00", 2); }, ReadArcDirectory, true, {}, ""},
      {"not an ARC", "TEXT.ARC", [] { return std::string("plain text"); }, ReadArcDirectory,
       false, {}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(LzhReader, CasesBuiltByteByByte) {
  // The 20-character name ends the walk with the mark, where the ZIP reader would shorten it;
  // ALPHA.DOC after it is therefore not expected.
  const std::vector<Entry> withDir{kReadme, {"LONGDIRNAME\\FILE.TXT", "zz"}, kAlpha};
  const std::vector<Entry> firstLong{{"VERYLONGNAME.TXT", "zz"}, kReadme};
  // The last header takes 24 + 1 = 25 bytes and has no data or end byte after it, so a reader that
  // demanded a fixed 34 bytes would lose it.
  const std::vector<Entry> tiny{kReadme, {"A", "", Stamp(1990, 1, 1, 0, 0, 0), 0x20}};
  const size_t second = LzhAt(kThree, 1);
  const std::string full = LzhBytes(kThree);
  // The method text at byte 2 decides whether the file is listed: cut to 10 bytes it is still
  // there, giving an empty marked listing, but with its letters patched the file is refused. The
  // level is at byte 20 of a header. Unlike ARC, a missing end byte brings no mark.
  const std::vector<Case> cases{
      {"attributes kept, read-only member attr 1, sorted", "TOOLS.LZH", [&] { return full; },
       ReadLzhDirectory, true, {M(kAlpha, 0x01), M(kProg, 0x20), M(kReadme, 0x21)}, ""},
      {"no end byte: ends normally", "NOEND.LZH", [&] { return LzhBytes(kThree, false); },
       ReadLzhDirectory, true, {M(kAlpha, 0x01), M(kProg, 0x20), M(kReadme, 0x21)}, ""},
      {"a last header shorter than 34 bytes, whole, at the very end", "TINY.LZH",
       [&] { return LzhBytes(tiny, false); }, ReadLzhDirectory, true,
       {{"A", 0, tiny[1].stamp, 0x20}, M(kReadme, 0x21)}, ""},
      {"a long directory name stops the walk", "DIRS.LZH", [&] { return LzhBytes(withDir); },
       ReadLzhDirectory, true, {M(kReadme, 0x21)}, L},
      {"the first name too long: empty listing, marked", "FIRST.LZH",
       [&] { return LzhBytes(firstLong); }, ReadLzhDirectory, true, {}, L},
      {"cut in the second member's data", "CUT1.LZH",
       [&] { return Cut(full, second + 24 + 8 + 50); }, ReadLzhDirectory, true,
       {M(kProg, 0x20), M(kReadme, 0x21)}, L},
      {"cut inside the second header", "CUT2.LZH", [&] { return Cut(full, second + 15); },
       ReadLzhDirectory, true, {M(kReadme, 0x21)}, L},
      {"cut inside the second header's name", "CUT3.LZH", [&] { return Cut(full, second + 25); },
       ReadLzhDirectory, true, {M(kReadme, 0x21)}, L},
      {"the only header cut short", "CUT4.LZH", [&] { return Cut(full, 10); }, ReadLzhDirectory,
       true, {}, L},
      {"a level-2 header is not read as level 0", "LEVEL2.LZH",
       [&] { return Patch(full, second + 20, "\x02"); }, ReadLzhDirectory, true,
       {M(kReadme, 0x21)}, L},
      {"not an LZH method", "TEXT.LZH", [&] { return Patch(full, 3, "xx"); }, ReadLzhDirectory,
       false, {}, ""},
      {"an end byte alone", "EMPTY.LZH", [] { return std::string(1, '\0'); }, ReadLzhDirectory,
       false, {}, ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ZooReader, CasesBuiltByteByByte) {
  // The final true marks the first entry as deleted; it is expected in the listing all the same.
  const std::vector<Entry> lower{{"readme.txt", "hello", Stamp(1991, 2, 3, 4, 5, 6), 0, true},
                                 {"Prog.exe", std::string(70, 'p'), Stamp(1992, 5, 6, 7, 8, 10)},
                                 kAlpha};
  std::vector<size_t> at;
  // Fills at with the offset of each entry, the terminating one included as at[3]. The lambdas
  // below read it when they run.
  const std::string full = ZooBytes(kThree, &at);
  auto pointNext = [&](size_t entry, uint32_t to) {
    std::string next;
    Put32(next, to);
    // The offset of the next entry is at byte 6, after the 4-byte tag and two single bytes. Put32
    // supplies all four bytes, zeros included, so the old pointer is replaced entirely.
    return Patch(full, at[entry] + 6, next);
  };
  // In the pointer cases the entry holding the bad pointer is itself intact and is expected in the
  // listing; only what it leads to is lost. The backward and self pointers also check that the
  // walk ends at all.
  const std::vector<Case> cases{
      {"members upper-cased, deleted ones too; listing path upper-cased", "MIXED.ZOO",
       [&] { return ZooBytes(lower); }, ReadZooDirectory, true,
       {M(lower[2]), M(lower[1], 0, "PROG.EXE"), M(lower[0], 0, "README.TXT")}, "", "\\games",
       "\\GAMES\\MIXED.ZOO"},
      {"three members", "TOOLS.ZOO", [&] { return full; }, ReadZooDirectory, true,
       {M(kAlpha), M(kProg), M(kReadme)}, ""},
      {"an entry pointing back: catalogued, then the walk ends marked", "LOOP.ZOO",
       [&] { return pointNext(1, static_cast<uint32_t>(at[0])); }, ReadZooDirectory, true,
       {M(kProg), M(kReadme)}, O},
      {"an entry pointing at itself", "SELF.ZOO",
       [&] { return pointNext(0, static_cast<uint32_t>(at[0])); }, ReadZooDirectory, true,
       {M(kReadme)}, O},
      {"an entry pointing into itself", "INTO.ZOO",
       [&] { return pointNext(0, static_cast<uint32_t>(at[0] + 10)); }, ReadZooDirectory, true,
       {M(kReadme)}, O},
      {"cut inside the second entry", "CUT1.ZOO", [&] { return Cut(full, at[1] + 40); },
       ReadZooDirectory, true, {M(kReadme)}, O},
      {"the terminating entry missing", "CUT2.ZOO", [&] { return Cut(full, at[3]); },
       ReadZooDirectory, true, {M(kAlpha), M(kProg), M(kReadme)}, O},
      {"an entry pointing beyond the end", "FAR.ZOO", [&] { return pointNext(1, 1000000); },
       ReadZooDirectory, true, {M(kProg), M(kReadme)}, O},
      {"second tag damaged", "BAD.ZOO", [&] { return Patch(full, at[1], "XXXX"); },
       ReadZooDirectory, true, {M(kReadme)}, O},
      {"archive header tag damaged", "NOTZOO.ZOO", [&] { return Patch(full, 20, "XXXX"); },
       ReadZooDirectory, false, {}, ""},
      {"first entry beyond the end", "SHORT.ZOO", [&] { return Cut(full, 42); },
       ReadZooDirectory, false, {}, ""},
      {"a few bytes only", "TINY.ZOO", [&] { return Cut(full, 22); }, ReadZooDirectory, false,
       {}, ""},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
