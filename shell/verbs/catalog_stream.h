#pragma once
// The catalogue file read as a stream of nodes, without building the tree: what the verbs that
// search or export a catalogue of millions of entries go through once. It takes the file as
// the tree reader does (the same numbers, widths, flags and structure, the same files refused)
// and says where a damaged file goes wrong.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One node as the stream meets it, in file order. The texts point into the file's bytes (the
// category into the node itself when the line holds fewer than ten characters of it).
struct StreamedNode {
  uint64_t line = 0;  // the number of its node line, from 1; comment lines count
  int depth = 0;      // 1 a volume, 2 a listing, 3 an entry (file, directory or archive member)
  // An entry the search passed over (see LineHints): only line and depth are set.
  bool skimmed = false;
  int32_t diskNumber = 0;
  uint8_t attr = 0;
  double bytes = 0;
  int32_t stamp = 0;  // normalised as the tree reader keeps it
  std::string_view category;  // ten characters, blank-padded
  std::string_view name;
  bool hasComment = false;
  std::string_view comment;  // a listing's path, or the user's comment
  char categoryRoom[10] = {};
};

// A first pass over the whole file, on several threads, before the stream goes through it:
// each line that has the form of a node line as the writer writes it is parsed there, and a
// test of the caller's says whether it is wanted. The stream then passes over the entries that
// are not wanted without parsing them again, so a search costs little more than the first
// pass spread over the threads. A line is a node line or a comment line only as the stream
// finds it in order; the test sees every line as if it were a node line (its comment the line
// after it, when its flag says one follows).
class LineHints {
 public:
  using Wanted = std::function<bool(const StreamedNode& node)>;
  void Build(std::string_view bytes, const Wanted& wanted, unsigned threads);
  // Marks the lines numbered (from 1, ascending) wanted whatever the test said of them: the
  // entries found by what their lines do not hold (a real name kept beside the catalogue).
  void Want(const std::vector<uint64_t>& lines);
  // The text of the file, up to its end-of-file mark.
  std::string_view Text() const { return text_; }

  struct Hint {
    bool nodeForm = false;  // the line has the form of a node line
    bool wanted = false;
    bool comment = false, next = false, children = false;
    uint32_t length = 0;  // its bytes, its line end included
  };
  // The hint of the line that begins at pos; lines are asked in ascending order. False when no
  // line seen begins there.
  bool At(size_t pos, Hint& hint);

  // The bits of a hint, for the stream's loop over lines it passes over.
  static constexpr uint8_t kNodeForm = 1, kWanted = 2, kComment = 4, kNext = 8, kChildren = 16;
  // The line at the cursor when it begins at pos: its bits and length; false otherwise.
  bool Here(size_t pos, uint8_t& bits, uint32_t& length) {
    if (!usable_ || chunk_ >= chunks_.size() || cursor_ != pos || index_ >= chunks_[chunk_].bits.size())
      return At(pos, scratch_) && Here(pos, bits, length);
    bits = chunks_[chunk_].bits[index_];
    length = chunks_[chunk_].lengths[index_];
    return true;
  }
  // From the line at pos on, passes over the entries that are not wanted, have no children and
  // have a sibling after them, each with its comment line when it has one: pos and lines move
  // past them. The line where it stops is not passed.
  void PassEntries(size_t& pos, uint64_t& lines);
  // Moves the cursor past the line Here gave.
  void Pass(uint32_t length) {
    cursor_ += length;
    if (++index_ >= chunks_[chunk_].bits.size() && chunk_ + 1 < chunks_.size()) {
      ++chunk_;
      index_ = 0;
      cursor_ = chunks_[chunk_].start;
    }
  }

 private:
  struct Chunk {
    size_t start = 0;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> lengths;
  };
  std::vector<Chunk> chunks_;
  size_t chunk_ = 0, index_ = 0, cursor_ = 0;  // the next line's chunk, index and position
  bool usable_ = false;
  Hint scratch_;
  std::string_view text_;
};

class CatalogStream {
  friend class CarefulRoad;

 public:
  // bytes: the whole file; it must outlive the stream (and so must hints, when given: built
  // over the same bytes).
  explicit CatalogStream(std::string_view bytes, LineHints* hints = nullptr);
  // The next node; false at the end of the tree, or at damage (Failed then). With passOver,
  // the entries the hints say are not wanted are passed over, never given.
  bool Next(StreamedNode& node, bool passOver = false);
  bool Failed() const { return !error_.empty(); }
  // What is wrong and on which line (damage only).
  const std::string& Error() const { return error_; }
  uint64_t ErrorLine() const { return errorLine_; }

 private:
  bool Fail(uint64_t line, const std::string& what);
  bool SkipToToken();
  bool CarefulLine(StreamedNode& node);
  bool ReadComment(StreamedNode& node);
  void PassOverEntries();
  void SkipLineEnd();
  size_t LineEndAt(size_t from) const;

  std::string_view bytes_;
  LineHints* hints_;
  size_t pos_ = 0;
  uint64_t line_ = 1;
  // The structure: the depth of the next node, and at each depth above it whether a sibling
  // follows there once the node's children are read.
  int depth_ = 1;
  bool siblingAfter_[4] = {};
  bool lineNext_ = false, lineChildren_ = false;  // the flags of the line just read
  bool started_ = false;
  bool ended_ = false;
  std::string error_;
  uint64_t errorLine_ = 0;
};

// The catalogue's bytes as the stream takes them: up to the end-of-file mark, as on DOS.
std::string_view CatalogText(std::string_view bytes);
