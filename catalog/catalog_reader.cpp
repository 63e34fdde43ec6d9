#include "catalog/catalog_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "catalog/node_line.h"
#include "catalog/node_line_numbers.h"
#include "platform/files/data_file.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/run/heap.h"

namespace {

constexpr int64_t kReadGuardBytes = 322;
constexpr size_t kReadBlock = 256 * 1024;
// A number longer than this is not a number of this file (and bounds what garbage can cost).
constexpr size_t kMaxToken = 400;
// Volumes, listings, entries: nothing in a catalogue lies deeper below the root.
constexpr int kMaxDepth = 3;
constexpr int kListingDepth = 2;
// The caller's progress (its memory figure) every so many nodes; more often only costs time.
constexpr unsigned kProgressEvery = 1024;

// The catalogue file as a byte stream read in large blocks, with the rules of a DOS text file:
// lines end in CR LF, LF or CR, and the end-of-file mark 0x1A ends the text. Every block is
// hashed as it is read, and the line ends passed are counted (the line being read is the
// next one).
class CatalogInput {
 public:
  explicit CatalogInput(DataFile& file) : file_(file), buffer_(kReadBlock) {}

  uint64_t LineEnds() const { return lineEnds_; }
  const FileDigest& Digest() const { return digest_; }
  // Whether every byte of the file was hashed: the text ended at the end of the file, or
  // the rest after its end-of-file mark was read by HashRest.
  bool AllHashed() const { return ended_ && !pastMark_; }
  // Reads and hashes what follows the end-of-file mark, which is no part of the text.
  void HashRest() {
    while (pastMark_) {
      const size_t n = file_.BlockRead(buffer_.data(), buffer_.size());
      digest_.Add(buffer_.data(), n);
      if (n == 0 || IoPending()) {
        if (!IoPending()) pastMark_ = false;
        return;
      }
    }
  }

  int Peek() {
    if (pos_ == end_ && !Refill()) return -1;
    return static_cast<uint8_t>(buffer_[pos_]);
  }
  void Advance() { ++pos_; }
  bool AtEnd() { return Peek() < 0; }
  bool AtLineEnd() {
    int c = Peek();
    return c < 0 || c == '\r' || c == '\n';
  }
  void SkipLineEnd() {
    int c = Peek();
    if (c == '\r') {
      Advance();
      if (Peek() == '\n') Advance();
      ++lineEnds_;
    } else if (c == '\n') {
      Advance();
      ++lineEnds_;
    }
  }
  // Moves past the rest of the line and its end.
  void SkipLine() {
    for (;;) {
      if (pos_ == end_ && !Refill()) return;
      const char* start = buffer_.data() + pos_;
      size_t left = end_ - pos_;
      size_t i = 0;
      while (i < left && start[i] != '\r' && start[i] != '\n') ++i;
      pos_ += i;
      if (i < left) break;
    }
    SkipLineEnd();
  }
  // True when nothing but blanks, tabs and line ends is left before the end of the text.
  bool SeekEof() {
    for (;;) {
      int c = Peek();
      if (c < 0) return true;
      if (c == '\r' || c == '\n') {
        SkipLineEnd();
        continue;
      }
      if (c != ' ' && c != '\t') return false;
      Advance();
    }
  }
  // Characters of the current line up to max, not past its end.
  size_t ReadInLine(char* out, size_t max) {
    size_t n = 0;
    while (n < max && !AtLineEnd()) {
      out[n++] = static_cast<char>(Peek());
      Advance();
    }
    return n;
  }
  // The rest of the current line when the buffer holds all of it and its end (a CR's LF too):
  // [begin, end) of the text and the length of the line end. False when the line runs on
  // past the buffer; the caller then takes the character-by-character road.
  bool WholeLine(const char*& begin, const char*& end, size_t& endLength) {
    if (pos_ == end_ && !Refill()) return false;
    const char* start = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    // Lines end in LF as a rule; a CR before it (or alone) is looked for within that stretch.
    const char* p = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (!p) p = stop;
    if (const void* cr = std::memchr(start, '\r', static_cast<size_t>(p - start)))
      p = static_cast<const char*>(cr);
    if (p == stop) return false;
    endLength = 1;
    if (*p == '\r') {
      if (p + 1 == stop) {
        if (!ended_) return false;
      } else if (p[1] == '\n') {
        endLength = 2;
      }
    }
    begin = start;
    end = p;
    return true;
  }
  // Moves past a line that WholeLine gave, count characters with its end.
  void ConsumeLine(size_t count) {
    pos_ += count;
    ++lineEnds_;
  }
  // How far the buffer may be read (bytes past the data read are there, if stale).
  const char* Limit() const { return buffer_.data() + buffer_.size(); }

  // A number's characters: blanks, tabs and line ends skipped, then everything up to the next
  // blank or control character, which stays. False at the end of the text (no token).
  bool Token(std::string& token) {
    token.clear();
    if (SeekEof()) return false;
    bool cut = false;
    for (int c = Peek(); c > ' '; c = Peek()) {
      if (token.size() < kMaxToken) token.push_back(static_cast<char>(c)); else cut = true;
      Advance();
    }
    if (cut) token.push_back('!');  // too long to be a number: never valid
    return true;
  }

 private:
  bool Refill() {
    if (ended_) return false;
    size_t n = file_.BlockRead(buffer_.data(), buffer_.size());
    digest_.Add(buffer_.data(), n);
    pos_ = 0;
    end_ = n;
    if (n == 0) {  // the end, or a read error left pending for the caller
      ended_ = true;
      return false;
    }
    if (const void* mark = std::memchr(buffer_.data(), 0x1A, n)) {
      end_ = static_cast<size_t>(static_cast<const char*>(mark) - buffer_.data());
      ended_ = true;
      pastMark_ = true;
      return end_ > 0;
    }
    return true;
  }

  DataFile& file_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  bool pastMark_ = false;  // the text ended at a mark, and bytes of the file may follow it
  uint64_t lineEnds_ = 0;
  FileDigest digest_;
};

// A token as a signed decimal integer in [lo, hi]; anything else leaves the format error
// pending.
int64_t ParseInteger(const std::string& token, int64_t lo, int64_t hi) {
  int64_t value = 0;
  if (node_line::TokenInteger(token, lo, hi, value)) return value;
  SetIoResult(kBadNumericFormat);
  return 0;
}

// A token as a real; anything else leaves the format error pending.
double ParseReal(const std::string& token) {
  double value = 0;
  if (node_line::TokenReal(token, value)) return value;
  SetIoResult(kBadNumericFormat);
  return 0;
}

// The fast road: a line all in the buffer and well formed, parsed in place. It refuses (and
// has consumed nothing) any other line, which the careful road then reads.
class FastLine : public node_line::FastFields {
 public:
  explicit FastLine(CatalogInput& in) : FastLine(in, Open(in)) {}
  // Whether the buffer holds the whole line and its end.
  bool Opened() const { return line_.opened; }
  bool End() {
    in_.ConsumeLine(static_cast<size_t>(line_.end - line_.begin) + line_.endLength);
    return true;
  }

 private:
  struct WholeLine {
    bool opened = false;
    const char* begin = nullptr;
    const char* end = nullptr;
    size_t endLength = 0;
  };
  static WholeLine Open(CatalogInput& in) {
    WholeLine line;
    line.opened = in.WholeLine(line.begin, line.end, line.endLength);
    return line;
  }
  FastLine(CatalogInput& in, const WholeLine& line)
      : FastFields(line.begin, line.end, in.Limit()), in_(in), line_(line) {}

  CatalogInput& in_;
  WholeLine line_;
};

// A comment line, the rest past limit characters skipped; in place when the buffer holds it
// whole (and the fast road may be taken).
Comment* ReadCommentLine(CatalogInput& in, size_t limit, bool fastRoad) {
  const char* begin;
  const char* end;
  size_t endLength;
  if (fastRoad && in.WholeLine(begin, end, endLength)) {
    Comment* comment = Comment::MakePath({begin, std::min(static_cast<size_t>(end - begin), limit)});
    in.ConsumeLine(static_cast<size_t>(end - begin) + endLength);
    return comment;
  }
  std::string text(limit, '\0');
  text.resize(in.ReadInLine(text.data(), limit));
  in.SkipLine();
  return Comment::MakePath(text);
}

// The next number of a node line. The text ending there is a file cut short in the middle of
// the line: the format error, left pending.
bool NodeToken(CatalogInput& in, std::string& token) {
  if (in.Token(token)) return true;
  SetIoResult(kBadNumericFormat);
  return false;
}

// The careful road: a node line read character by character, whatever it holds. It never
// refuses: a number that is none leaves the format error pending, and so does a line that
// ends before its flags where the file ends too (a file cut short; elsewhere missing flags
// count as "F").
class CarefulLine {
 public:
  CarefulLine(CatalogInput& in, std::string& token) : in_(in), token_(token) {}

  bool Integer(int64_t& value) {
    value = NodeToken(in_, token_) ? ParseInteger(token_, INT32_MIN, INT32_MAX) : 0;
    return true;
  }
  bool Real(double& value) {
    value = NodeToken(in_, token_) ? ParseReal(token_) : 0;
    return true;
  }
  bool Blank() { return true; }
  bool Separator() {
    if (!in_.AtLineEnd()) in_.Advance();
    return true;
  }
  bool Text(std::string_view& text, size_t width) {
    char* at = texts_ + used_;
    text = {at, in_.ReadInLine(at, width)};
    used_ += width;
    return true;
  }
  bool Flag(bool& flag) {
    flag = false;
    if (in_.AtLineEnd()) {
      if (in_.AtEnd()) SetIoResult(kBadNumericFormat);
      return true;
    }
    flag = in_.Peek() == node_line::kSet;
    in_.Advance();
    return true;
  }
  bool End() {
    in_.SkipLine();
    return true;
  }

 private:
  CatalogInput& in_;
  std::string& token_;
  // The category's and the name's characters as read: the fields' texts point here.
  char texts_[node_line::kCategoryWidth + node_line::kNameWidth];
  size_t used_ = 0;
};

// What a node line says of what follows it, and whether its category could be kept (false
// when the table of category texts had no room for it).
struct LineOutcome {
  bool comment = false, next = false, children = false;
  bool categoryKept = true;
};

LineOutcome Store(CatalogNode& node, const NodeLineFields& fields) {
  LineOutcome outcome{fields.comment, fields.next, fields.children, true};
  outcome.categoryKept = SetFromNodeLine(node, fields);
  return outcome;
}

// Reads the node line at the input into node, by the fast road where it can (unless only the
// careful one may). The texts of the fields lie in the line being read: they are stored before
// it goes.
LineOutcome ReadNodeLine(CatalogInput& in, std::string& token, bool fastRoad, CatalogNode& node) {
  NodeLineFields fields;
  if (fastRoad) {
    FastLine fast(in);
    if (fast.Opened() && NodeLine(fast, fields)) return Store(node, fields);
    fields = NodeLineFields();
  }
  CarefulLine careful(in, token);
  NodeLine(careful, fields);
  return Store(node, fields);
}

struct ReadState {
  CatalogInput& in;
  const std::function<void(uint64_t)>& progress;
  CatalogReadResult& result;
  bool fastRoad;
  std::string token;
  unsigned sinceProgress = 0;
  // The line each node but a listing begins on, in file order, when they are wanted (a
  // companion file is there); past the 32-bit line numbers a companion can name there is
  // nothing to note.
  std::vector<NodeAtLine>* lines = nullptr;
};

void NoteLine(ReadState& state, const CatalogNode* node) {
  const uint64_t line = state.in.LineEnds() + 1;
  if (line <= UINT32_MAX) state.lines->push_back({static_cast<uint32_t>(line), node_storage::NumberOf(node)});
}

// Takes a pending code as the one that stopped the reading; true when there was one.
bool Stopped(ReadState& state) {
  state.result.ioCode = IoResult();
  return state.result.ioCode != 0;
}

// Reads parent's children and below; false when it stopped on an error or on memory.
bool ReadChildren(ReadState& state, CatalogNode* parent, int depth) {
  CatalogNode* previous = nullptr;
  for (;;) {
    if (HeapFree() <= kReadGuardBytes) {
      state.result.memoryLow = true;
      return false;
    }
    if (state.in.SeekEof()) {
      // Only an empty file may end where its first volume would be; anywhere else a flag has
      // promised a node that is not there: the file was cut short.
      if (previous == nullptr && depth == 1) return true;
      state.result.ioCode = kBadNumericFormat;
      return false;
    }
    if (depth > kMaxDepth) {
      // Entries have no children: a file that says otherwise is damaged.
      state.result.ioCode = kBadNumericFormat;
      return false;
    }
    CatalogNode* node = AllocateNode();
    node->parent = parent;
    if (state.lines && depth != kListingDepth) NoteLine(state, node);
    ++state.result.nodesRead;
    if (++state.sinceProgress >= kProgressEvery) {
      state.sinceProgress = 0;
      if (state.progress) state.progress(state.result.nodesRead);
    }
    const LineOutcome flags = ReadNodeLine(state.in, state.token, state.fastRoad, *node);
    if (previous) previous->next = node; else parent->child = node;
    previous = node;
    if (Stopped(state)) return false;
    if (!flags.categoryKept) {
      // Tens of thousands of different categories: a catalogue this program cannot hold.
      state.result.memoryLow = true;
      return false;
    }
    if (flags.comment) {
      if (state.in.AtEnd()) {  // the comment promised by the flag is not there
        state.result.ioCode = kBadNumericFormat;
        return false;
      }
      // Only listings, the children of volumes, carry paths longer than a user's comment.
      node->comment = ReadCommentLine(state.in, depth == kListingDepth ? kMaxListingPath : kMaxComment, state.fastRoad);
      if (Stopped(state)) return false;
    }
    if (flags.children && !ReadChildren(state, node, depth + 1)) return false;
    if (!flags.next) return true;
  }
}

}  // namespace

int32_t NormaliseStamp(int64_t value) {
  // A value that fits the date word alone is a date without a time.
  if (value >= 0 && value <= 65535) value *= 65536;
  if (value < 0) return static_cast<int32_t>(value);
  // Unpacking into the date and time fields and packing again: every field fits its bits, so
  // the value comes back as it was; kept as the rule so the two stay one.
  int64_t year = value / (1 << 25) + 1980, month = (value / (1 << 21)) % 16,
          day = (value / (1 << 16)) % 32, hour = (value / (1 << 11)) % 32,
          minute = (value / 32) % 64, second = (value % 32) * 2;
  int64_t packed = ((year - 1980) * 512 + month * 32 + day) * 65536 + hour * 2048 + minute * 32 +
                   second / 2;
  return static_cast<int32_t>(static_cast<uint32_t>(packed));
}

namespace {

// ReadCatalogNodes without the companion: with lines, the line each node begins on is noted
// there, and the rest of the file after an end-of-file mark is read too, so the hash is of
// every byte.
CatalogReadResult ReadCatalogFile(const std::string& dosName, const std::function<void()>& onOpened,
                                  const std::function<void(uint64_t)>& progress, NodeLineRoads roads,
                                  std::vector<NodeAtLine>* lines) {
  catalog.catalogIoError = false;
  catalog.memoryLow = false;
  if (!catalog.root) NewCatalog();
  while (catalog.root->child) FreeSubtree(catalog.root->child);

  CatalogReadResult result;
  DataFile file;
  file.Assign(dosName);
  file.ResetReadOnly();
  if (IoPending() || !file.IsOpen()) {
    result.openCode = IoResult();
    return result;
  }
  result.opened = true;
  if (onOpened) onOpened();

  if (lines) {
    // Room for about as many nodes as the file holds (a node line of a catalogue takes some
    // forty bytes), so millions of them are noted without the list being copied as it grows.
    const int64_t bytes = file.FileSize();
    DiscardIoResult();
    lines->reserve(static_cast<size_t>(std::clamp<int64_t>(bytes / 40, 0, int64_t{1} << 24)));
  }
  CatalogInput in(file);
  ReadState state{in, progress, result, roads == NodeLineRoads::kFastFirst, {}, 0, lines};
  if (ReadChildren(state, catalog.root, 1)) {
    // A read failure after the last node would otherwise go unseen.
    Stopped(state);
    // Lines after the last volume's chain has ended belong to no tree: a damaged file (two
    // writers' lines mixed, a broken flag), never a tree read in part without a word.
    if (result.ioCode == 0 && !in.SeekEof()) result.ioCode = kBadNumericFormat;
    if (result.ioCode == 0 && lines) {
      in.HashRest();
      Stopped(state);
    }
  }
  DiscardIoResult();
  file.Close();
  DiscardIoResult();
  result.hashed = result.ioCode == 0 && !result.memoryLow && in.AllHashed();
  result.fileBytes = in.Digest().Size();
  result.fileHash = in.Digest().Hash();
  catalog.catalogIoError = result.ioCode != 0;
  catalog.memoryLow = result.memoryLow;
  return result;
}

}  // namespace

CatalogReadResult ReadCatalogNodes(const std::string& dosName,
                                   const std::function<void()>& onOpened,
                                   const std::function<void(uint64_t)>& progress, NodeLineRoads roads) {
  // The lines of the nodes are noted only for a companion to be read: most catalogues have none.
  const std::string companion = CompanionName(dosName);
  const bool companionThere = !companion.empty() && FileExists(companion);
  std::vector<NodeAtLine> lines;
  // Its names are read on a second thread meanwhile, and used once the catalogue is known. A
  // code pending already fails the catalogue's open, as ever, before the companion is looked at.
  std::optional<CompanionParse> parse;
  if (companionThere && !IoPending()) parse.emplace(companion);
  CatalogReadResult result = ReadCatalogFile(dosName, onOpened, progress, roads, companionThere ? &lines : nullptr);
  if (companionThere && result.ioCode == 0 && !result.memoryLow) {
    result.realNames = !result.hashed ? RealNamesRead::kUnreadable
                       : parse        ? parse->Use(result.fileBytes, result.fileHash, lines)
                                      : UseCompanion(companion, result.fileBytes, result.fileHash, lines);
  }
  return result;
}

CatalogReadResult ReadCatalogNodesNotingLines(const std::string& dosName, NodeLineRoads roads,
                                              std::vector<NodeAtLine>& lines) {
  lines.clear();
  return ReadCatalogFile(dosName, {}, {}, roads, &lines);
}
