// The two roads of the catalogue reader against each other: the fast road (a whole line in the
// buffer, parsed in place) and the careful road (character by character) must read every file,
// whole or damaged, into the same tree, with each node on the same line of the file (what the
// companion file of real names names nodes by), and stop on the same error, whichever lines
// the fast road takes and whichever it leaves to the careful one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/catalog_file.h"
#include "platform/run/heap.h"
#include "support/catalog_file_fixture.h"

namespace {

struct Outcome {
  bool opened = false;
  int ioCode = 0;
  bool memoryLow = false;
  uint64_t nodes = 0;
  std::string tree;
  std::vector<uint32_t> lines;  // the line each node but a listing begins on, in file order
  uint64_t fileBytes = 0, fileHash = 0;
};

class CatalogReadRoads : public CatalogFileFixture {
 protected:
  Outcome ReadBy(NodeLineRoads roads) {
    NewCatalog();
    std::vector<NodeAtLine> noted;
    const CatalogReadResult result = ReadCatalogNodesNotingLines("D:\\CAT.DAT", roads, noted);
    Outcome outcome{result.opened, result.ioCode, result.memoryLow, result.nodesRead, Describe(catalog.root), {},
                    result.fileBytes, result.fileHash};
    for (const NodeAtLine& at : noted) outcome.lines.push_back(at.line);
    return outcome;
  }
  // Reads text both ways; what catalogued the fast road and was told the careful one's way.
  // expectedLines: the line each node but a listing begins on, when the maker of the text
  // knows them.
  void ExpectRoadsAgree(const std::string& text, const std::string& what,
                        const std::vector<uint32_t>* expectedLines = nullptr) {
    dir.Write("CAT.DAT", text);
    const Outcome fast = ReadBy(NodeLineRoads::kFastFirst);
    const Outcome careful = ReadBy(NodeLineRoads::kCarefulOnly);
    EXPECT_EQ(fast.opened, careful.opened) << what;
    EXPECT_EQ(fast.ioCode, careful.ioCode) << what;
    EXPECT_EQ(fast.memoryLow, careful.memoryLow) << what;
    EXPECT_EQ(fast.nodes, careful.nodes) << what;
    EXPECT_EQ(fast.tree, careful.tree) << what;
    EXPECT_EQ(fast.lines, careful.lines) << what;
    EXPECT_EQ(fast.fileBytes, careful.fileBytes) << what;
    EXPECT_EQ(fast.fileHash, careful.fileHash) << what;
    if (expectedLines) {
      EXPECT_EQ(fast.lines, *expectedLines) << what;
    }
    ++compared_;
    if (fast.ioCode == 0 && !fast.memoryLow) ++whole_;
  }
  int compared_ = 0;
  int whole_ = 0;  // files read without an error (so the test is not only of damage)
};

// The bytes of a literal, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// A volume and its root listing, before the entries of one line each.
const std::string kVolume = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n";

TEST_F(CatalogReadRoads, HandMadeLinesEachRoadTakesOrRefuses) {
  // Entry lines the fast road parses and ones it leaves to the careful road, each the last
  // entry of a volume (and then the same line followed by a sibling, so what comes after it is
  // read too).
  const std::vector<std::string> lines = {
      "0 32 1234 392398245 NONE      FFFREADME.TXT",
      "-7 16 -1 406077440 GAMES     FFFDOCS",
      "2147483647 255 9999999999 2147483647 NONE      FFFMAX",
      "-2147483648 0 0 -2147483648 NONE      FFFMIN",
      "2147483648 0 0 0 NONE      FFFOVER",     // beyond 32 bits: a format error
      "0 0 0 -2147483649 NONE      FFFUNDER",
      "0 300 0 0 NONE      FFFMODULO",          // attr modulo 256
      "0 -1 0 0 NONE      FFFNEGATTR",
      "+5 +6 +7 +8 NONE      FFFPLUS",          // signs the fast road leaves alone
      "007 0032 000000000012 06306 NONE      FFFZEROS",
      "0 32 12345678901 0 NONE      FFFELEVEN",  // eleven digits of bytes
      "0 32 123456789012345678 0 NONE      FFFEIGHTEEN",
      "0 32 1.5 0 NONE      FFFHALF",
      "0 32 1.5E3 0 NONE      FFFEXP",
      "0 32 1e400 0 NONE      FFFHUGE",
      "0 32 . 0 NONE      FFFDOT",
      "0 32 - 0 NONE      FFFMINUS",
      "0 32 12x 0 NONE      FFFBAD",
      "0\t32\t5\t0\tNONE      FFFTABS",
      "  0   32  5  0 NONE      FFFBLANKS",
      "0 32 5 0\tNONE      FFFTABSEP",
      "0 32 5 0 NONE      tTtLOWER",
      "0 32 5 0 NONE      XYZODD",
      "0 32 5 0 NONE      FFFA NAME LONGER THAN TWELVE",
      "0 32 5 0  A B      FFF  NAME  ",
      "0 32 5 0 AB",
      "0 32 5 0 NONE      F",
      "0 32 5 0 NONE      FF",
      "0 32 5 0",
      "0 32 5",
      "0 32 5 0 ",
      Bytes("0 32 5 0 NO\0NE    FFFNUL"),
      Bytes("0 32 5\0 0 NONE      FFFNULNUM"),
      "0 32 5 0 NONE      FFF\x01\x02\x7F\xFF",
      "0 32\x01 5 0 NONE      FFFCTRL",
      "0 32 5 0 NONE      FFFNAME\x1A" "AFTER",
      "1234567890123456789012345 0 0 0 NONE      FFFLONGNUM",
  };
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", ""};
  for (const std::string& line : lines) {
    for (const std::string& end : ends) {
      ExpectRoadsAgree(kVolume + line + end, line + " / end " + std::to_string(end.size()));
      // The same line with a sibling after it: the next flag is the line's own, so the sibling
      // is read only where the line says so.
      std::string withNext = line;
      const size_t flags = withNext.find("FFF");
      if (flags != std::string::npos) withNext[flags + 1] = 'T';
      ExpectRoadsAgree(kVolume + withNext + end + "0 32 1 0 NONE      FFFNEXT\r\n", withNext + " / then a sibling");
      // And a comment after it.
      if (flags != std::string::npos) {
        std::string withComment = line;
        withComment[flags] = 'T';
        ExpectRoadsAgree(kVolume + withComment + end + "a comment\r\n", withComment + " / then a comment");
      }
    }
  }
  // The nine lines cut at every byte, and with each byte changed to one that matters.
  for (size_t cut = 0; cut <= kNineLines.size(); ++cut)
    ExpectRoadsAgree(kNineLines.substr(0, cut), "cut at " + std::to_string(cut));
  for (size_t at = 0; at < kNineLines.size(); ++at) {
    for (const char c : {' ', '\t', '\r', '\n', '\x1A', 'T', 'F', '0', '-', '+', 'x', '\0'}) {
      std::string changed = kNineLines;
      changed[at] = c;
      ExpectRoadsAgree(changed, "byte " + std::to_string(at) + " made " + std::to_string(c));
    }
  }
  EXPECT_GT(whole_, compared_ / 4);
}

// A catalogue file of random trees in random spellings the reader accepts (numbers with signs,
// leading zeros and every length, blanks and tabs between them, categories and names with
// blanks, every line end), then damaged at random places.
class RandomCatalogue {
 public:
  explicit RandomCatalogue(uint32_t seed) : random_(seed) {}

  // The line each node but a listing begins on in the text Make made last.
  const std::vector<uint32_t>& NodeLines() const { return nodeLines_; }

  std::string Make(int volumes, int entriesPerListing) {
    nodeLines_.clear();
    lineEnds_ = 0;
    std::string text;
    for (int v = 0; v < volumes; ++v) {
      const bool lastVolume = v + 1 == volumes;
      const std::string name = "VOL" + std::to_string(v) + ":";
      text += Line(24, lastVolume ? 'F' : 'T', 'T', 'F', name);
      const int listings = 1 + Pick(3);
      for (int l = 0; l < listings; ++l) {
        const int entries = Pick(entriesPerListing + 1);
        text += Line(0, l + 1 < listings ? 'T' : 'F', entries > 0 ? 'T' : 'F', 'T', "");
        nodeLines_.pop_back();  // a listing has no real name: its line is not noted
        text += name + (l ? "\\DIR" + std::to_string(l) : "") + End();
        for (int e = 0; e < entries; ++e) {
          const bool comment = Pick(4) == 0;
          text += Line(Pick(2) ? 32 : 16, e + 1 < entries ? 'T' : 'F', 'F', comment ? 'T' : 'F', Name());
          if (comment) text += Text(1 + Pick(89)) + End();  // an empty one could join a CR before it into CR LF
        }
      }
    }
    return text;
  }

  // The text with a few bytes changed, dropped or added at random places.
  std::string Damage(std::string text) {
    static const char kBytes[] = {' ', '\t', '\r', '\n', '\x1A', 'T', 'F', 't', '0', '7', '-', '+', '.', 'x', '\0'};
    const int changes = 1 + Pick(3);
    for (int i = 0; i < changes && !text.empty(); ++i) {
      const size_t at = static_cast<size_t>(Pick(static_cast<int>(text.size())));
      const char byte = kBytes[Pick(static_cast<int>(sizeof kBytes))];
      switch (Pick(3)) {
        case 0: text[at] = byte; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, byte); break;
      }
    }
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  std::string End() {
    static const char* kEnds[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    ++lineEnds_;
    return kEnds[Pick(5)];
  }
  std::string Gap() {
    static const char* kGaps[] = {" ", " ", " ", " ", "  ", "\t", " \t "};
    return kGaps[Pick(7)];
  }
  // A number in one of the spellings that read as a 32-bit value.
  std::string Number(bool whole32 = true) {
    int64_t value;
    switch (Pick(5)) {
      case 0: value = Pick(10); break;
      case 1: value = static_cast<int64_t>(random_()) - (int64_t{1} << 31); break;
      case 2: value = whole32 ? INT32_MAX - Pick(3) : int64_t{1} << (32 + Pick(20)); break;
      case 3: value = -Pick(100000); break;
      default: value = Pick(1 << 20); break;
    }
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (Pick(8) == 0) digits.insert(0, static_cast<size_t>(1 + Pick(3)), '0');
    const char* sign = value < 0 ? "-" : Pick(10) == 0 ? "+" : "";
    return sign + digits;
  }
  std::string Text(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(Pick(5) == 0 ? ' ' : 'A' + Pick(26));
    return text;
  }
  std::string Name() { return Pick(6) == 0 ? Text(Pick(16)) : Text(1 + Pick(8)) + "." + Text(Pick(4)); }
  std::string Line(int attr, char next, char children, char comment, const std::string& name) {
    nodeLines_.push_back(lineEnds_ + 1);
    std::string line = Number() + Gap() + std::to_string(attr) + Gap() + Number(false) + Gap() + Number() + " ";
    line += (Text(Pick(11)) + std::string(10, ' ')).substr(0, 10);
    line += comment;
    line += next;
    line += children;
    return line + name + End();
  }

  std::mt19937 random_;
  std::vector<uint32_t> nodeLines_;
  uint32_t lineEnds_ = 0;
};

TEST_F(CatalogReadRoads, GeneratedFilesWholeAndDamaged) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    RandomCatalogue random(seed);
    const std::string text = random.Make(1 + static_cast<int>(seed % 3), 12);
    ExpectRoadsAgree(text, "seed " + std::to_string(seed), &random.NodeLines());
    for (int damage = 0; damage < 6; ++damage)
      ExpectRoadsAgree(random.Damage(text), "seed " + std::to_string(seed) + " damaged " + std::to_string(damage));
  }
  // And one file of several read buffers.
  RandomCatalogue random(7);
  const std::string large = random.Make(10, 800);
  ASSERT_GT(large.size(), 2u * 256 * 1024);
  ExpectRoadsAgree(large, "large", &random.NodeLines());
  ExpectRoadsAgree(random.Damage(large), "large, damaged");
  EXPECT_GT(whole_, compared_ / 10);
}

TEST_F(CatalogReadRoads, LinesAcrossTheEdgeOfTheReadBuffer) {
  // The reader takes the file in blocks of 256 KiB: each kind of line split at every byte by
  // the end of the first block (its CR LF pair too), the listing's path making the room.
  constexpr size_t kBlock = 256 * 1024;
  const std::string head = "0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFT\r\n";
  const std::string kinds[] = {
      "0 32 1234 392398245 NONE      FTFREADME.TXT\r\n",
      "-12 16 -1 5 GAMES     FTFDIR\n",
      "7 32 99 6306 NONE      TTFNOTE.TXT\r\ncomment text\r\n",
      "7 32 99 6306 NONE      TTFNOTE.TXT\rcomment text\r",
      "+5 32 1.5 0 NONE      FTFODD\r\n",
  };
  for (const std::string& line : kinds) {
    for (size_t split = 0; split <= line.size(); ++split) {
      // The entry that starts split bytes before the block's end, after `before` others.
      const size_t room = kBlock - split - head.size() - 2;
      const size_t before = (room - 64) / line.size();
      const size_t pathLength = room - before * line.size();
      std::string text = head + "V:\\" + std::string(pathLength - 3, 'A') + "\r\n";
      for (size_t i = 0; i < before + 3; ++i) text += line;
      text += "0 32 1 0 NONE      FFFLAST\r\n";
      ASSERT_EQ(text.find(line, kBlock - split - 1), kBlock - split);
      ExpectRoadsAgree(text, line + " split after " + std::to_string(split));
    }
  }
  EXPECT_EQ(whole_, compared_);
}

TEST_F(CatalogReadRoads, MemoryRunningShortStopsBothAtTheSameNode) {
  RandomCatalogue random(3);
  const std::string text = random.Make(3, 40);
  for (int64_t nodes : {2, 10, 25, 60}) {
    HeapSetBudget(322 + nodes * kNodeHeapBytes + 20 * kCommentHeapBytes);
    ExpectRoadsAgree(text, "room for about " + std::to_string(nodes) + " nodes");
  }
}

}  // namespace
