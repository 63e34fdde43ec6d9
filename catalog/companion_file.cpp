// The companion file's text: its name, the escapes of its names, its writer and its reader.
#include "catalog/companion_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "catalog/catalog_file_names.h"
#include "catalog/real_names.h"
#include "platform/files/data_file.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"
#include "platform/text/dos_path.h"

namespace {

constexpr std::string_view kFirstLine = "DORVANE REAL NAMES 1";
constexpr std::string_view kCatalogKey = "catalog ";
constexpr std::string_view kSizeKey = "size ";
constexpr std::string_view kHashKey = "hash ";
constexpr std::string_view kNamesKey = "names ";
constexpr std::string_view kLastLine = "end";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Blocks of half a megabyte, as the catalogue's: few calls, each flushed behind the next.
constexpr size_t kBlock = 512 * 1024;
// A name is escaped in pieces of this many bytes, each of which takes at most four times as
// many in the block: a name of any length needs no more room than that past a block.
constexpr size_t kPiece = 16 * 1024;
constexpr size_t kRoom = 4 * kPiece + 64;
constexpr size_t kReadBlock = 256 * 1024;
// The longest line a companion written by this program holds: N, TAB and a name of the
// longest kind, each byte escaped.
constexpr size_t kLongestLine = 16 + 4 * real_names::kMaxNameBytes;

// Why a companion is damaged, where two places find it.
constexpr const char* kTooLong = "a line longer than any the writer writes";
constexpr const char* kEndsEarly = "the file ends before its end line";

bool Escaped(uint8_t c) { return c < 0x20 || c == 0x7F || c == '\\'; }

// How many bytes from p on are not Escaped, up to n: a name's bytes and the line end after
// them are found in one pass. Sixteen at a time where the processor compares them so, then
// eight at a time: a byte below 0x20, or one equal to 0x7F or "\\" once each is made zero,
// sets its top bit in the mask; a borrow can only reach the bytes after the first such byte,
// which are not looked at.
size_t PlainRun(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
  size_t i = 0;
#ifdef __SSE2__
  const __m128i below = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F), backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, below), x),
                                     _mm_or_si128(_mm_cmpeq_epi8(x, del), _mm_cmpeq_epi8(x, backslash)));
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, sizeof x);
    const uint64_t del = x ^ (kOnes * 0x7F), backslash = x ^ (kOnes * '\\');
    const uint64_t mask = ((x - kOnes * 0x20) & ~x) | ((del - kOnes) & ~del) | ((backslash - kOnes) & ~backslash);
    if (mask & kTops) return i + static_cast<size_t>(__builtin_ctzll(mask & kTops)) / 8;
  }
  while (i < n && !Escaped(static_cast<uint8_t>(p[i]))) ++i;
  return i;
}

// The n bytes at in with their escapes, at p (4n bytes of room); the end.
char* PutEscaped(char* p, const char* in, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const size_t run = PlainRun(in + i, n - i);
    std::memcpy(p, in + i, run);
    p += run;
    i += run;
    if (i == n) break;
    const uint8_t c = static_cast<uint8_t>(in[i]);
    *p++ = '\\';
    switch (c) {
      case '\\': *p++ = '\\'; break;
      case '\t': *p++ = 't'; break;
      case '\n': *p++ = 'n'; break;
      case '\r': *p++ = 'r'; break;
      default:
        *p++ = 'x';
        *p++ = kHexDigits[c >> 4];
        *p++ = kHexDigits[c & 15];
        break;
    }
  }
  return p;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of an escaped text, exactly as PutEscaped writes them (any other spelling, a raw
// control byte among them, is damage): false then. A text without escapes is itself.
bool Unescape(std::string_view text, std::string& scratch, std::string_view& bytes) {
  size_t i = PlainRun(text.data(), text.size());
  if (i == text.size()) {
    bytes = text;
    return true;
  }
  scratch.assign(text.substr(0, i));
  while (i < text.size()) {
    const uint8_t c = static_cast<uint8_t>(text[i++]);
    if (c != '\\') {
      if (Escaped(c)) return false;
      scratch.push_back(static_cast<char>(c));
      continue;
    }
    if (i == text.size()) return false;
    switch (text[i++]) {
      case '\\': scratch.push_back('\\'); break;
      case 't': scratch.push_back('\t'); break;
      case 'n': scratch.push_back('\n'); break;
      case 'r': scratch.push_back('\r'); break;
      case 'x': {
        if (text.size() - i < 2) return false;
        const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        const uint8_t value = static_cast<uint8_t>(high * 16 + low);
        // Only the bytes that have no shorter escape are written this way.
        if (!Escaped(value) || value == '\\' || value == '\t' || value == '\n' || value == '\r') return false;
        scratch.push_back(static_cast<char>(value));
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  bytes = scratch;
  return true;
}

// A decimal number as the writer puts it: digits, no sign, no leading zero, within max.
bool ParseDecimal(std::string_view text, uint64_t max, uint64_t& value) {
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= max;
}

bool ParseHash(std::string_view text, uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (const char c : text) {
    const char* digit = std::strchr(kLowerHexDigits, c);
    if (c == '\0' || !digit) return false;
    value = value * 16 + static_cast<uint64_t>(digit - kLowerHexDigits);
  }
  return true;
}

// Text into blocks that are written behind the making of the next.
class Output {
 public:
  explicit Output(DataFile& file) : file_(file), block_(kBlock + kRoom) {}

  void Text(std::string_view text) {
    for (size_t at = 0; at < text.size(); at += kPiece) {
      const size_t n = std::min(kPiece, text.size() - at);
      std::memcpy(Room(n), text.data() + at, n);
      block_.used += n;
    }
  }
  void Escaped(std::string_view text) {
    for (size_t at = 0; at < text.size(); at += kPiece) {
      const size_t n = std::min(kPiece, text.size() - at);
      char* p = Room(4 * n);
      block_.used = static_cast<size_t>(PutEscaped(p, text.data() + at, n) - block_.data.get());
    }
  }
  void Number(uint64_t value) {
    char* p = Room(20);
    block_.used = static_cast<size_t>(std::to_chars(p, p + 20, value).ptr - block_.data.get());
  }
  void Hash(uint64_t value) {
    char* p = Room(16);
    for (int i = 15; i >= 0; --i, value >>= 4) p[i] = kLowerHexDigits[value & 15];
    block_.used += 16;
  }
  void Char(char c) {
    *Room(1) = c;
    ++block_.used;
  }
  void Flush() {
    if (block_.used > 0) file_.BlockWriteBehind(block_);
  }

 private:
  // Where n more bytes go (n at most kRoom): the block is handed over first when it is full.
  char* Room(size_t n) {
    if (block_.used + n > block_.capacity || block_.used >= kBlock) Flush();
    return block_.data.get() + block_.used;
  }

  DataFile& file_;
  WriteBlock block_;
};

}  // namespace

std::string CompanionName(const std::string& catalogName) {
  const DosPathParts parts = SplitDosPath(catalogName);
  const char letter = parts.extension.size() > 1 ? static_cast<char>(UpCaseChar(static_cast<uint8_t>(parts.extension[1]))) : 'N';
  const std::string name = std::string(parts.Folder()).append(parts.name) + ".LF" + letter;
  return SameFile(name, catalogName) ? std::string() : name;
}

void WriteCompanionText(DataFile& file, const CompanionHead& head,
                        const std::function<bool(uint32_t& line, std::string_view& name)>& next) {
  Output out(file);
  out.Text(kFirstLine);
  out.Char('\n');
  out.Text(kCatalogKey);
  out.Escaped(head.catalogName);
  out.Char('\n');
  out.Text(kSizeKey);
  out.Number(head.catalogBytes);
  out.Char('\n');
  out.Text(kHashKey);
  out.Hash(head.catalogHash);
  out.Char('\n');
  out.Text(kNamesKey);
  out.Number(head.names);
  out.Char('\n');
  uint32_t line = 0;
  std::string_view name;
  while (!IoPending() && next(line, name)) {
    out.Number(line);
    out.Char('\t');
    out.Escaped(name);
    out.Char('\n');
  }
  out.Text(kLastLine);
  out.Char('\n');
  out.Flush();
}

// ---- CompanionReader ----

CompanionReader::CompanionReader() = default;
CompanionReader::~CompanionReader() = default;

bool CompanionReader::Damaged(const char* why, uint64_t line) {
  if (state_ == State::kReading) {
    damage_ = why;
    damageLine_ = line != 0 ? line : linesRead_;
  }
  Finish(State::kDamaged);
  return false;
}

void CompanionReader::Finish(State state) {
  if (state_ == State::kReading) state_ = state;
  if (file_ && !closeWhenGone_) {
    DiscardIoResult();
    file_->Close();
    DiscardIoResult();
    file_.reset();
  }
}

bool CompanionReader::Refill() {
  if (ended_) return false;
  pos_ = 0;
  end_ = file_->BlockRead(buffer_.get(), kReadBlock);
  if (IoPending()) {
    Finish(State::kUnreadable);
    return false;
  }
  if (end_ == 0) ended_ = true;
  return end_ > 0;
}

bool CompanionReader::ReadLine(std::string_view& line) {
  carry_.clear();
  for (;;) {
    if (pos_ == end_ && !Refill()) {
      // A last line without its LF is a file cut short.
      if (!carry_.empty()) Damaged("its last line has no line end", linesRead_ + 1);
      return false;
    }
    const char* start = buffer_.get() + pos_;
    const size_t left = end_ - pos_;
    if (const void* lf = std::memchr(start, '\n', left)) {
      const size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
      pos_ += n + 1;
      if (carry_.empty()) {
        line = {start, n};
      } else {
        carry_.append(start, n);
        line = carry_;
      }
      if (line.size() > kLongestLine) return Damaged(kTooLong, linesRead_ + 1);
      ++linesRead_;
      return true;
    }
    carry_.append(start, left);
    pos_ = end_;
    if (carry_.size() > kLongestLine) return Damaged(kTooLong, linesRead_ + 1);
  }
}

bool CompanionReader::ReadHead() {
  std::string_view line;
  const auto next = [&] { return ReadLine(line) || Damaged("the file ends inside its head", linesRead_ + 1); };
  if (!next()) return false;
  if (line != kFirstLine) return Damaged("its first line is not \"DORVANE REAL NAMES 1\"");
  std::string_view name;
  if (!next()) return false;
  if (line.substr(0, kCatalogKey.size()) != kCatalogKey || !Unescape(line.substr(kCatalogKey.size()), name_, name) ||
      name.empty())
    return Damaged("its catalog line is not a catalogue's name");
  head_.catalogName = std::string(name);
  if (!next()) return false;
  if (line.substr(0, kSizeKey.size()) != kSizeKey ||
      !ParseDecimal(line.substr(kSizeKey.size()), UINT64_MAX, head_.catalogBytes))
    return Damaged("its size line is not a size");
  if (!next()) return false;
  if (line.substr(0, kHashKey.size()) != kHashKey || !ParseHash(line.substr(kHashKey.size()), head_.catalogHash))
    return Damaged("its hash line is not a hash");
  if (!next()) return false;
  if (line.substr(0, kNamesKey.size()) != kNamesKey ||
      !ParseDecimal(line.substr(kNamesKey.size()), UINT32_MAX, head_.names))
    return Damaged("its names line is not a count");
  return true;
}

bool CompanionReader::Open(const std::string& dosName) {
  Finish(State::kMissing);
  state_ = State::kMissing;
  pos_ = end_ = 0;
  ended_ = false;
  head_ = CompanionHead();
  fileBytes_ = 0;
  read_ = 0;
  lastLine_ = 0;
  linesRead_ = 0;
  damage_ = "";
  damageLine_ = 0;
  if (!FileExists(dosName)) return false;
  file_ = std::make_unique<DataFile>();
  buffer_.reset(new char[kReadBlock]);
  state_ = State::kReading;
  DiscardIoResult();
  file_->Assign(dosName);
  file_->ResetReadOnly();
  if (!IoPending() && file_->IsOpen()) fileBytes_ = static_cast<uint64_t>(file_->FileSize());
  if (IoPending() || !file_->IsOpen()) {
    Finish(State::kUnreadable);
    return false;
  }
  if (!ReadHead()) {
    Finish(State::kDamaged);
    return false;
  }
  return true;
}

bool CompanionReader::ReadsAlone() const { return file_ && file_->ReadsAlone(); }

bool CompanionReader::PlainNameLine(uint32_t& line, std::string_view& name) {
  const char* p = buffer_.get() + pos_;
  const char* stop = buffer_.get() + end_;
  const char* digits = p;
  uint64_t number = 0;
  while (p < stop && p - digits < 10 && *p >= '0' && *p <= '9') number = number * 10 + static_cast<uint64_t>(*p++ - '0');
  if (p == digits || *digits == '0' || p == stop || *p != '\t' || number > UINT32_MAX || number <= lastLine_)
    return false;
  const char* start = p + 1;
  const size_t run = PlainRun(start, static_cast<size_t>(stop - start));
  if (run == 0 || run > real_names::kMaxNameBytes || start + run == stop || start[run] != '\n') return false;
  name = {start, run};
  line = lastLine_ = static_cast<uint32_t>(number);
  ++read_;
  ++linesRead_;
  pos_ = static_cast<size_t>(start + run + 1 - buffer_.get());
  return true;
}

bool CompanionReader::Next(uint32_t& line, std::string_view& name) {
  if (state_ != State::kReading) return false;
  if (read_ < head_.names && PlainNameLine(line, name)) return true;
  std::string_view text;
  if (read_ == head_.names) {
    // "end", and nothing after it.
    std::string_view more;
    if (!ReadLine(text)) return Damaged(kEndsEarly, linesRead_ + 1);
    if (text != kLastLine) {
      return Damaged(!text.empty() && text[0] >= '0' && text[0] <= '9' ? "more name lines than its names line counts"
                                                                        : "its last line is not \"end\"");
    }
    if (ReadLine(more)) return Damaged("a line after its end line");
    if (state_ != State::kReading) return false;
    Finish(State::kWhole);
    return false;
  }
  if (!ReadLine(text)) return Damaged(kEndsEarly, linesRead_ + 1);
  if (text == kLastLine) return Damaged("fewer name lines than its names line counts");
  // N: ten digits at most, no leading zero (N is 1 or more), then the TAB.
  size_t tab = 0;
  uint64_t number = 0;
  while (tab < text.size() && tab <= 10 && text[tab] >= '0' && text[tab] <= '9')
    number = number * 10 + static_cast<uint64_t>(text[tab++] - '0');
  if (tab == 0 || tab > 10 || text[0] == '0' || tab == text.size() || text[tab] != '\t' || number > UINT32_MAX)
    return Damaged("a name line that does not begin with a node line's number and a TAB");
  if (number <= lastLine_) return Damaged("the node lines' numbers do not ascend");
  if (!Unescape(text.substr(tab + 1), name_, name)) return Damaged("a name not written as names are written");
  if (name.empty()) return Damaged("an empty name");
  if (name.size() > real_names::kMaxNameBytes) return Damaged("a name longer than any real name");
  line = lastLine_ = static_cast<uint32_t>(number);
  ++read_;
  return true;
}
