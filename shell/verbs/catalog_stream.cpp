#include "shell/verbs/catalog_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>

#include "catalog/catalog_file.h"
#include "catalog/catalog_node.h"
#include "catalog/node_line.h"
#include "catalog/node_line_numbers.h"

namespace {

// Volumes, listings, entries: nothing in a catalogue lies deeper below the root.
constexpr int kMaxDepth = 3;
constexpr int kListingDepth = 2;
// A number longer than this is not a number of this file.
constexpr size_t kMaxToken = 400;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The fields a line gave, into the node as the tree reader keeps them: attr modulo 256, bytes
// of minus zero as zero, the stamp normalised, the category padded to its width.
void Keep(const NodeLineFields& f, StreamedNode& node, bool& next, bool& children) {
  node.diskNumber = static_cast<int32_t>(f.diskNumber);
  node.attr = static_cast<uint8_t>(f.attr);
  node.bytes = f.bytes + 0.0;
  node.stamp = NormaliseStamp(f.stamp);
  if (f.category.size() == node_line::kCategoryWidth) {
    node.category = f.category;
  } else {
    std::memset(node.categoryRoom, ' ', sizeof node.categoryRoom);
    std::memcpy(node.categoryRoom, f.category.data(), f.category.size());
    node.category = std::string_view(node.categoryRoom, node_line::kCategoryWidth);
  }
  node.name = f.name;
  node.hasComment = f.comment;
  next = f.next;
  children = f.children;
}

[[gnu::always_inline]] inline bool FastNodeLine(const char* begin, const char* end, const char* limit,
                                                StreamedNode& node, bool& next, bool& children) {
  node_line::FastFields line(begin, end, limit);
  NodeLineFields fields;
  if (!NodeLine(line, fields)) return false;
  Keep(fields, node, next, children);
  return true;
}

const char* const kFieldNames[] = {"disk number", "attribute", "size", "date"};

// Where the line that begins at from ends (its first CR or LF; the text's end when none), and
// the length of its line end (0 at the text's end).
[[gnu::always_inline]] inline size_t LineEnd(std::string_view text, size_t from, size_t& endLength) {
  // Eight bytes at a time while they are there: a word holds a CR or an LF when one of its
  // bytes, xored with either, is zero.
  const char* data = text.data();
  size_t at = from;
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, data + at, sizeof word);
    const uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
    const uint64_t found = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
    if (found) {
      at += static_cast<size_t>(__builtin_ctzll(found) / 8);
      break;
    }
  }
  while (at < text.size() && !IsLineEnd(data[at])) ++at;
  endLength = at == text.size() ? 0 : data[at] == '\r' && at + 1 < text.size() && data[at + 1] == '\n' ? 2 : 1;
  return at;
}

constexpr uint8_t kNodeForm = LineHints::kNodeForm, kWanted = LineHints::kWanted, kComment = LineHints::kComment,
                  kNext = LineHints::kNext, kChildren = LineHints::kChildren;

}  // namespace

std::string_view CatalogText(std::string_view bytes) {
  const size_t mark = bytes.find('\x1A');
  return mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
}

void LineHints::Build(std::string_view bytes, const Wanted& wanted, unsigned threads) {
  // The end-of-file mark is looked for by the threads, each in its chunk, and the lines after
  // it dropped at the end.
  const std::string_view text = bytes;
  chunks_.clear();
  chunk_ = index_ = cursor_ = 0;
  usable_ = text.size() < (size_t{1} << 32) * 4;
  threads = std::max(1u, threads);
  // Chunks begin where lines begin: after a line feed, which never splits a CR LF.
  std::vector<size_t> starts{0};
  for (unsigned k = 1; k < threads; ++k) {
    const size_t guess = text.size() / threads * k;
    if (guess <= starts.back()) continue;
    const size_t lf = text.find('\n', guess);
    if (lf == std::string_view::npos || lf + 1 >= text.size()) break;
    starts.push_back(lf + 1);
  }
  chunks_.resize(starts.size());
  std::vector<size_t> marks(starts.size(), text.size());
  auto work = [&](size_t k) {
    // A chunk of the thread's own, moved into place at the end: the threads' vectors side by
    // side would share cache lines, and every line written would move them between cores.
    Chunk chunk;
    chunk.start = starts[k];
    const size_t stop = k + 1 < starts.size() ? starts[k + 1] : text.size();
    // Lines of about fifty bytes as a rule: room for them before the first one is read.
    chunk.bits.reserve((stop - chunk.start) / 40);
    chunk.lengths.reserve((stop - chunk.start) / 40);
    if (const void* mark = std::memchr(text.data() + chunk.start, '\x1A', stop - chunk.start))
      marks[k] = static_cast<size_t>(static_cast<const char*>(mark) - text.data());
    StreamedNode node;
    for (size_t pos = chunk.start; pos < stop;) {
      size_t endLength = 0;
      const size_t eol = LineEnd(text, pos, endLength);
      uint8_t bits = 0;
      bool next = false, children = false;
      if (endLength > 0 && FastNodeLine(text.data() + pos, text.data() + eol, text.data() + text.size(), node, next, children)) {
        bits = kNodeForm | (node.hasComment ? kComment : 0) | (next ? kNext : 0) | (children ? kChildren : 0);
        node.comment = std::string_view();
        if (node.hasComment) {
          size_t commentEnd = 0;
          const size_t after = eol + endLength;
          node.comment = after < text.size() ? text.substr(after, std::min(LineEnd(text, after, commentEnd) - after, kMaxComment))
                                             : std::string_view();
        }
        if (wanted(node)) bits |= kWanted;
      }
      const size_t length = eol + endLength - pos;
      if (length >= (size_t{1} << 32)) usable_ = false;
      chunk.bits.push_back(bits);
      chunk.lengths.push_back(static_cast<uint32_t>(length));
      if (endLength == 0) break;
      pos = eol + endLength;
    }
    chunks_[k] = std::move(chunk);
  };
  std::vector<std::thread> workers;
  for (size_t k = 1; k < chunks_.size(); ++k) workers.emplace_back(work, k);
  work(0);
  for (std::thread& worker : workers) worker.join();
  // The text ends at the first mark: the line it cuts short is no longer of any known form.
  const size_t mark = *std::min_element(marks.begin(), marks.end());
  text_ = text.substr(0, mark);
  if (mark == text.size()) return;
  for (size_t k = 0; k < chunks_.size(); ++k) {
    Chunk& chunk = chunks_[k];
    size_t at = chunk.start;
    size_t i = 0;
    while (i < chunk.lengths.size() && at + chunk.lengths[i] <= mark) at += chunk.lengths[i++];
    if (chunk.start >= mark) {
      chunk.bits.clear();
      chunk.lengths.clear();
    } else if (i < chunk.lengths.size()) {
      chunk.bits.resize(i + 1);
      chunk.lengths.resize(i + 1);
      chunk.bits[i] = 0;
      chunk.lengths[i] = static_cast<uint32_t>(mark - at);
    }
  }
}

void LineHints::Want(const std::vector<uint64_t>& lines) {
  // Each line seen has its hint, in file order: line N is the N-th hint of all the chunks.
  uint64_t first = 1;  // the number of the chunk's first line
  size_t k = 0;
  for (const uint64_t line : lines) {
    while (k < chunks_.size() && line >= first + chunks_[k].bits.size()) first += chunks_[k++].bits.size();
    if (k == chunks_.size()) return;
    if (line < first) continue;
    uint8_t& bits = chunks_[k].bits[line - first];
    if (bits & kNodeForm) bits |= kWanted;
  }
}

void LineHints::PassEntries(size_t& pos, uint64_t& lines) {
  uint8_t bits = 0;
  uint32_t length = 0;
  if (!Here(pos, bits, length)) return;
  constexpr uint8_t kLook = kNodeForm | kWanted | kChildren | kNext;
  for (;;) {
    const Chunk& chunk = chunks_[chunk_];
    const uint8_t* bitsOf = chunk.bits.data();
    const uint32_t* lengthOf = chunk.lengths.data();
    const size_t count = chunk.bits.size();
    size_t i = index_, at = cursor_;
    uint64_t passed = 0;
    // A comment line after the last line of a chunk is in the next chunk: the loop stops there.
    while (i < count && (bitsOf[i] & kLook) == (kNodeForm | kNext) && (!(bitsOf[i] & kComment) || i + 1 < count)) {
      if (bitsOf[i] & kComment) {
        at += lengthOf[i++];
        ++passed;
      }
      at += lengthOf[i++];
      ++passed;
    }
    index_ = i;
    cursor_ = at;
    pos = at;
    lines += passed;
    if (i < count || chunk_ + 1 >= chunks_.size()) return;
    ++chunk_;
    index_ = 0;
    cursor_ = chunks_[chunk_].start;
    if (cursor_ != pos) return;
  }
}

bool LineHints::At(size_t pos, Hint& hint) {
  if (!usable_) return false;
  while (chunk_ < chunks_.size()) {
    const Chunk& chunk = chunks_[chunk_];
    if (index_ == 0) cursor_ = chunk.start;
    if (index_ >= chunk.lengths.size()) {
      ++chunk_;
      index_ = 0;
      continue;
    }
    if (cursor_ > pos) return false;
    if (cursor_ == pos) {
      const uint8_t bits = chunk.bits[index_];
      hint = Hint();
      hint.nodeForm = bits & kNodeForm;
      hint.wanted = bits & kWanted;
      hint.comment = bits & kComment;
      hint.next = bits & kNext;
      hint.children = bits & kChildren;
      hint.length = chunk.lengths[index_];
      return true;
    }
    cursor_ += chunk.lengths[index_++];
  }
  return false;
}

CatalogStream::CatalogStream(std::string_view bytes, LineHints* hints)
    : bytes_(hints ? hints->Text() : CatalogText(bytes)), hints_(hints) {}

bool CatalogStream::Fail(uint64_t line, const std::string& what) {
  if (error_.empty()) {
    error_ = what;
    errorLine_ = line;
  }
  return false;
}

size_t CatalogStream::LineEndAt(size_t from) const {
  size_t endLength = 0;
  return LineEnd(bytes_, from, endLength);
}

void CatalogStream::SkipLineEnd() {
  if (pos_ >= bytes_.size()) return;
  if (bytes_[pos_] == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    ++line_;
  } else if (bytes_[pos_] == '\n') {
    ++pos_;
    ++line_;
  }
}

// Moves past blanks, tabs and line ends; true when nothing else is left.
bool CatalogStream::SkipToToken() {
  while (pos_ < bytes_.size()) {
    const char c = bytes_[pos_];
    if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (IsLineEnd(c)) {
      SkipLineEnd();
    } else {
      return false;
    }
  }
  return true;
}

// The careful road: a node line read character by character, whatever it holds, as the tree
// reader's careful road reads it: each number a token after any blanks, tabs or line ends. A
// number that is none, or a file that ends inside the line, is damage.
class CarefulRoad {
 public:
  CarefulRoad(CatalogStream& stream, uint64_t line) : s_(stream), line_(line) {}
  bool Integer(int64_t& value) {
    return Token() && (node_line::TokenInteger(token_, INT32_MIN, INT32_MAX, value) || NotANumber());
  }
  bool Real(double& value) { return Token() && (node_line::TokenReal(token_, value) || NotANumber()); }
  bool Blank() { return true; }
  bool Separator() {
    if (!AtLineEnd()) ++s_.pos_;
    return true;
  }
  bool Text(std::string_view& text, size_t width) {
    const size_t start = s_.pos_;
    while (s_.pos_ - start < width && !AtLineEnd()) ++s_.pos_;
    text = s_.bytes_.substr(start, s_.pos_ - start);
    return true;
  }
  bool Flag(bool& flag) {
    flag = false;
    if (AtLineEnd()) {
      if (s_.pos_ >= s_.bytes_.size()) return s_.Fail(line_, "the file ends inside a node line, before its flags");
      return true;
    }
    flag = s_.bytes_[s_.pos_++] == node_line::kSet;
    return true;
  }
  bool End() {
    s_.pos_ = s_.LineEndAt(s_.pos_);
    s_.SkipLineEnd();
    return true;
  }

 private:
  bool AtLineEnd() const { return s_.pos_ >= s_.bytes_.size() || IsLineEnd(s_.bytes_[s_.pos_]); }
  // The next number's characters, up to the first blank or control character.
  bool Token() {
    if (s_.SkipToToken()) return s_.Fail(line_, "the file ends inside a node line, before its " + std::string(kFieldNames[field_]));
    token_.clear();
    bool cut = false;
    while (s_.pos_ < s_.bytes_.size() && static_cast<uint8_t>(s_.bytes_[s_.pos_]) > ' ') {
      if (token_.size() < kMaxToken) token_.push_back(s_.bytes_[s_.pos_]); else cut = true;
      ++s_.pos_;
    }
    if (cut) token_.push_back('!');  // too long to be a number: never valid
    ++field_;
    return true;
  }
  bool NotANumber() {
    return s_.Fail(line_, "the " + std::string(kFieldNames[field_ - 1]) + " is not a number: \"" + token_.substr(0, 40) + "\"");
  }

  CatalogStream& s_;
  uint64_t line_;
  std::string token_;
  int field_ = 0;
};

bool CatalogStream::CarefulLine(StreamedNode& node) {
  CarefulRoad road(*this, line_);
  NodeLineFields fields;
  if (!NodeLine(road, fields)) return false;
  Keep(fields, node, lineNext_, lineChildren_);
  return true;
}

bool CatalogStream::ReadComment(StreamedNode& node) {
  if (pos_ >= bytes_.size()) return Fail(line_, "the file ends where a comment line was promised");
  LineHints::Hint hint;
  if (node.skimmed && hints_ && hints_->At(pos_, hint)) {
    // Passed over with its entry: its length is known.
    pos_ += hint.length;
    ++line_;
    return true;
  }
  const size_t eol = LineEndAt(pos_);
  const size_t limit = node.depth == kListingDepth ? kMaxListingPath : kMaxComment;
  node.comment = bytes_.substr(pos_, std::min(eol - pos_, limit));
  pos_ = eol;
  SkipLineEnd();
  return true;
}

// The entries of the listing being read that are not wanted, passed over one after the other
// while each has a sibling after it: their lines need nothing but their lengths.
void CatalogStream::PassOverEntries() {
  if (depth_ != kMaxDepth) return;
  const size_t before = pos_;
  hints_->PassEntries(pos_, line_);
  if (pos_ != before) started_ = true;
}

bool CatalogStream::Next(StreamedNode& node, bool passOver) {
  if (ended_ || Failed()) return false;
  if (passOver && hints_) PassOverEntries();
  uint8_t bits = 0;
  uint32_t length = 0;
  // A line of the node line's form needs no look at the text to know a node is there (the
  // text of a line passed over may not be in memory's caches any more).
  const bool hinted = hints_ && hints_->Here(pos_, bits, length) && (bits & kNodeForm);
  if (!hinted && SkipToToken()) {
    // Only an empty file may end where its first volume would be; anywhere else a flag has
    // promised a node that is not there: the file was cut short.
    if (!started_) {
      ended_ = true;
      return false;
    }
    return Fail(line_, "the file ends where another node was promised");
  }
  if (depth_ > kMaxDepth) return Fail(line_, "an entry is given children (nothing lies below entries)");
  node.line = line_;
  node.depth = depth_;
  node.comment = std::string_view();
  node.skimmed = false;
  if (hinted && depth_ == kMaxDepth && !(bits & kWanted)) {
    // An entry the search passes over: its flags are all the structure needs.
    node.skimmed = true;
    node.hasComment = bits & kComment;
    lineNext_ = bits & kNext;
    lineChildren_ = bits & kChildren;
    hints_->Pass(length);
    pos_ += length;
    ++line_;
  } else {
    size_t endLength = 0;
    const size_t eol = LineEnd(bytes_, pos_, endLength);
    if (endLength > 0 &&
        FastNodeLine(bytes_.data() + pos_, bytes_.data() + eol, bytes_.data() + bytes_.size(), node, lineNext_, lineChildren_)) {
      pos_ = eol;
      SkipLineEnd();
    } else if (!CarefulLine(node)) {
      return false;
    }
  }
  const bool next = lineNext_;
  const bool children = lineChildren_;
  if (node.hasComment && !ReadComment(node)) return false;
  started_ = true;
  if (children) {
    siblingAfter_[depth_] = next;
    ++depth_;
    return true;
  }
  if (next) return true;
  // The last of its siblings: back up to the first level with a sibling to come.
  for (;;) {
    --depth_;
    if (depth_ == 0) {
      ended_ = true;
      // Lines after the last volume's chain belong to no tree: a damaged file.
      if (!SkipToToken()) Fail(line_, "lines after the end of the tree (the last volume's chain has ended)");
      return true;
    }
    if (siblingAfter_[depth_]) return true;
  }
}
