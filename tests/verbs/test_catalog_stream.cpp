// The catalogue file as a stream: the nodes and the verdict of the tree reader on every file,
// whole, damaged or odd, with and without the first pass on threads, whatever it passed over.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "shell/verbs/catalog_stream.h"
#include "support/catalog_file_fixture.h"

namespace {

// One line a node: the fields both readers give, and its depth.
std::string Record(int depth, const std::string& fields) { return std::to_string(depth) + "|" + fields + "\n"; }

// A missing comment is written as "-" and an empty one as "[]", so the two cannot be confused. The
// size goes through std::to_string as a double, which keeps a fraction visible: 1.5 becomes
// "1.500000".
std::string Fields(int32_t disk, int attr, double bytes, int32_t stamp, std::string_view category,
                   std::string_view name, bool hasComment, std::string_view comment) {
  return std::to_string(disk) + "|" + std::to_string(attr) + "|" + std::to_string(bytes) + "|" + std::to_string(stamp) +
         "|" + std::string(category) + "|" + std::string(name) + "|" +
         (hasComment ? "[" + std::string(comment) + "]" : "-");
}

// Walks the tree depth first, a node before its children and those before its next sibling, which
// is the order the stream must give them in. The parent passed in gets no record, so volumes under
// the root are depth 1, listings 2 and entries 3.
std::string TreeRecords(const CatalogNode* parent, int depth) {
  std::string out;
  for (const CatalogNode* p = parent->child; p; p = p->next) {
    out += Record(depth, Fields(p->diskNumber, p->attr, p->bytes, p->stamp, p->CategoryView(), p->name.View(),
                                p->HasComment(), p->CommentView()));
    out += TreeRecords(p, depth + 1);
  }
  return out;
}

// The records gathered up to the point where the stream stopped; after a failure they are a
// partial list, so callers look at failed first.
struct Streamed {
  std::string records;
  bool failed = false;
};

// The stream's nodes; with hints, those the test wants (every third line's worth, by its name's
// length) are given whole and the others may be passed over.
Streamed Stream(const std::string& bytes, unsigned threads) {
  // Declared before the stream, which is given a pointer to it, so that the hints are destroyed
  // after the stream.
  LineHints hints;
  // No threads means no hints at all: the stream then gets a null pointer and reads each node in
  // full.
  if (threads > 0) hints.Build(bytes, [](const StreamedNode& node) { return node.name.size() % 3 == 0; }, threads);
  CatalogStream stream(bytes, threads > 0 ? &hints : nullptr);
  Streamed out;
  StreamedNode node;
  while (stream.Next(node, threads > 0)) {
    if (node.skimmed) continue;
    // An entry that is not wanted may still arrive whole. Dropping it here keeps the records the
    // same however many entries were passed over, and matches what Wanted leaves out of the tree's
    // list.
    if (threads > 0 && node.depth == 3 && node.name.size() % 3 != 0) continue;
    out.records += Record(node.depth, Fields(node.diskNumber, node.attr, node.bytes, node.stamp, node.category, node.name,
                                             node.hasComment, node.comment));
  }
  // Next returns false at a good end and at damage alike; Failed tells them apart.
  out.failed = stream.Failed();
  return out;
}

// The records of the tree's nodes the hinted stream gives: entries only when wanted.
std::string Wanted(const std::string& records) {
  std::string out;
  size_t at = 0;
  while (at < records.size()) {
    // Each record ends in a newline, so the search succeeds. Without one, npos + 1 would wrap to 0
    // and the loop would start over for ever.
    const size_t end = records.find('\n', at) + 1;
    const std::string line = records.substr(at, end - at);
    // depth|disk|attr|bytes|stamp|category|name|comment
    size_t field = 0, from = 0;
    std::string name;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '|') continue;
      // The depth ends at the first bar, so the name ends at the seventh: in
      // "3|0|32|5.000000|6|NONE|A.TXT|-" it is A.TXT, five characters, and the line is dropped.
      // Bars inside a comment come later and change nothing.
      if (++field == 7) name = line.substr(from, i - from);
      from = i + 1;
    }
    // Volumes, listings and nodes below an entry stay whatever their names; the length rule
    // applies to depth 3, as in Stream.
    if (line[0] != '3' || name.size() % 3 == 0) out += line;
    at = end;
  }
  return out;
}

class CatalogStreamTest : public CatalogFileFixture {
 protected:
  // The tree reader's verdict and nodes for bytes, and the stream's, every way it can read them.
  void ExpectSameAsTree(const std::string& bytes, const std::string& label) {
    dir.Write("CAT.DAT", bytes);
    // Empties the global catalogue before the read, so nodes a test built there are gone after
    // this call. Tests must write their file and fetch its bytes first.
    NewCatalog();
    const CatalogReadResult result = ReadCatalogNodes("D:\\CAT.DAT");
    ASSERT_TRUE(result.opened);
    const bool damaged = result.ioCode != 0;
    // For a damaged file the two readers have to agree on the verdict alone; how far each got is
    // not compared.
    const std::string tree = damaged ? std::string() : TreeRecords(catalog.root, 1);
    // 0 reads without hints; the other counts run the first pass and split the same bytes
    // differently, yet must give the same records.
    for (unsigned threads : {0u, 1u, 2u, 3u, 7u}) {
      const Streamed streamed = Stream(bytes, threads);
      EXPECT_EQ(streamed.failed, damaged) << label << ", threads " << threads;
      if (!damaged && !streamed.failed) {
        EXPECT_EQ(streamed.records, threads ? Wanted(tree) : tree) << label << ", threads " << threads;
      }
    }
  }
};

TEST_F(CatalogStreamTest, EveryShapeOfFileReadsAsTheTreeReaderReadsIt) {
  // The three letters before a name say, in order, whether a comment line follows, whether a next
  // sibling follows and whether children follow. "FFTW:" is thus a volume without comment or
  // sibling whose listing comes next, and "TFT" a listing whose path stands on the comment line
  // below.
  const std::string cases[][2] = {
      {"the nine-line example", kNineLines},
      {"an empty file", ""},
      {"blanks and line ends only", " \r\n\t\n\r\n"},
      {"LF and lone CR line ends",
       "0 24 1 2 NONE      FFTW:\n0 0 0 0 NONE      TFT\rW:\n0 32 5 6 NONE      FFFA.TXT\n"},
      {"lines that end before their flags",
       "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5 6 NONE\r\n"},
      {"numbers over several lines, blanks before a node",
       "0\r\n24 1\t2 NONE      FFTW:\r\n\r\n   0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5e3 6 NONE      FFFA.TXT\r\n"},
      {"a size with a fraction, a long number", "0 24 1.5 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n"
                                                "0 32 12345678901 6 NONE      FFFA.TXT\r\n"},
      {"a name and a comment longer than kept",
       "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5 6 NONE      TFFABCDEFGHIJKLMNOP\r\n" +
           std::string(100, 'c') + "\r\n"},
      {"the end-of-file mark", kNineLines + "\x1A" "garbage after the mark"},
      {"the mark inside a line", "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5 6 NO\x1A"},
      {"no line end at the end", "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5 6 NONE      FFFA.TXT"},
      {"a comment line at the very end without its line end", kNineLines.substr(0, kNineLines.size() - 2)},
      {"lines after the tree", kNineLines + "0 32 1 2 NONE      FFFX\r\n"},
      {"an entry given children",
       "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      FFTW:\r\n0 32 5 6 NONE      FFTA.TXT\r\n0 32 5 6 NONE      FFFB\r\n"},
      {"a flag promising a node that is not there", "0 24 1 2 NONE      FTTW:\r\n0 0 0 0 NONE      FFF\r\n"},
      {"a comment flag at the end of the file", "0 24 1 2 NONE      TFFW:\r\n"},
      {"a number that is none", "0 2x4 1 2 NONE      FFFW:\r\n"},
      {"a disk number out of range", "2147483648 24 1 2 NONE      FFFW:\r\n"},
      {"a comment that looks like a node line",
       "0 24 1 2 NONE      FFTW:\r\n0 0 0 0 NONE      TFT\r\nW:\r\n0 32 5 6 NONE      TTFA.TXT\r\n"
       "0 32 5 6 NONE      TTTLOOKS.LIKE\r\n0 32 7 8 NONE      FFFB.TXT\r\n"},
  };
  for (const auto& [label, bytes] : cases) ExpectSameAsTree(bytes, label);
}

TEST_F(CatalogStreamTest, EveryCutAndEveryChangedFlagOfAFileReadsAsTheTreeReaderReadsIt) {
  // A catalogue of two volumes written by the writer; then the file cut at every byte, and each
  // flag of each line turned over.
  CatalogNode* a = Add(catalog.root, "A:", 24, 1457664, 413299648, "a volume note");
  // A listing has an empty name and carries its path as its comment.
  CatalogNode* root = Add(a, "", 0, 0, 0, "A:");
  Add(root, "DOCS", 16, -1, 406077440);
  Add(root, "README.TXT", 32, 1234, 392398245, "read me");
  Add(root, "Z.ZIP", 32, 99, 392398245);
  CatalogNode* docs = Add(a, "", 0, 0, 0, "A:\\DOCS");
  Add(docs, "LETTER.DOC", 32, 2048, 412895723);
  CatalogNode* zip = Add(a, "", 0, 0, 0, "A:\\Z.ZIP");
  Add(zip, "MEMBER.C", 0, 10, 412895723);
  Add(catalog.root, "B:", 24, 0, 413299648);
  ASSERT_TRUE(WriteCatalogNodes("D:\\W.CAT"));
  const std::string whole = dir.Read("W.CAT");
  // The bounds take in both the empty file and the whole one.
  for (size_t cut = 0; cut <= whole.size(); ++cut) ExpectSameAsTree(whole.substr(0, cut), "cut at " + std::to_string(cut));
  for (size_t at = whole.find("NONE      "); at != std::string::npos; at = whole.find("NONE      ", at + 1)) {
    for (size_t flag = 0; flag < 3; ++flag) {
      std::string changed = whole;
      // The category is padded to ten characters, so the flags stand at 10, 11 and 12 from its
      // start. Turning the first from T to F, for example, makes the comment line below be read as
      // a node.
      char& c = changed[at + 10 + flag];
      c = c == 'T' ? 'F' : 'T';
      ExpectSameAsTree(changed, "flag " + std::to_string(flag) + " at " + std::to_string(at));
    }
  }
}

TEST_F(CatalogStreamTest, ALargeFileOnManyThreadsGivesEveryWantedNodeWithItsLine) {
  // The fixed seed makes the file repeat from run to run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int v = 0; v < 3; ++v) {
    CatalogNode* volume = Add(catalog.root, "VOL" + std::to_string(v) + ":", 24, 1000, 413299648);
    for (int l = 0; l < 40; ++l) {
      CatalogNode* listing = Add(volume, "", 0, 0, 0, ("VOL" + std::to_string(v) + ":\\D" + std::to_string(l)).c_str());
      // 3 volumes of 40 listings of 200 entries make 24000 entries, about one in seven with a
      // comment line.
      for (int e = 0; e < 200; ++e) {
        CatalogNode* entry = Append(listing, "F" + std::to_string(random() % 100000) + ".TXT",
                                    random() % 7 == 0 ? "a comment" : nullptr);
        entry->bytes = random() % 5000;
      }
    }
  }
  ASSERT_TRUE(WriteCatalogNodes("D:\\BIG.CAT"));
  ExpectSameAsTree(dir.Read("BIG.CAT"), "a large file");

  // The line of each node is its line in the file, comment lines counted.
  const std::string bytes = dir.Read("BIG.CAT");
  std::vector<size_t> lineStarts{0};
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') lineStarts.push_back(i + 1);
  LineHints hints;
  hints.Build(bytes, [](const StreamedNode& node) { return node.name.size() % 2 == 0; }, 5);
  CatalogStream stream(bytes, &hints);
  StreamedNode node;
  size_t given = 0;
  while (stream.Next(node, true)) {
    if (node.skimmed) continue;
    ++given;
    ASSERT_LT(node.line - 1, lineStarts.size());
    const std::string line = bytes.substr(lineStarts[node.line - 1], bytes.find('\r', lineStarts[node.line - 1]) - lineStarts[node.line - 1]);
    // The name closes its node line, so the line's tail must equal it. A count that missed comment
    // lines would land on another line. Listings have empty names and match trivially.
    EXPECT_EQ(line.substr(line.size() - node.name.size()), node.name) << "line " << node.line;
  }
  EXPECT_FALSE(stream.Failed());
  // Keeps the loop from passing with nearly everything skimmed. Names with five digits, such as
  // F12345.TXT, have ten characters and are wanted, and they are the bulk of the entries.
  EXPECT_GT(given, 1000u);
}

}  // namespace
