#include "catalog/catalog_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_companion.h"
#include "catalog/catalog_file_names.h"
#include "catalog/companion_file.h"
#include "catalog/file_digest.h"
#include "catalog/node_line.h"
#include "catalog/real_names.h"
#include "platform/files/data_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/files/write_lock.h"

namespace {

// Blocks of half a megabyte: few calls, and the medium starts on each while the next is made.
constexpr size_t kWriteBlock = 512 * 1024;
// Room past a block for the longest line: a node line, or a listing path and its line end.
constexpr size_t kLongestLine = 512 + kMaxListingPath;

// The writer's Line for NodeLine: the fields put straight into the block. The numbers take at
// most 11 + 3 + 310 + 11 characters; the texts are a node's own fields, ten and twelve
// characters of storage, so each is moved whole (a fixed move, no call; the block has room past
// the line) and only its length counted.
class LineWriter {
 public:
  explicit LineWriter(WriteBlock& block) : block_(block), p_(block.data.get() + block.used), end_(p_ + 400) {}

  // The numbers are a node's 32-bit fields.
  bool Integer(int64_t value) {
    p_ = std::to_chars(p_, end_, static_cast<int32_t>(value)).ptr;
    return true;
  }
  bool Real(double bytes) {
    p_ = WriteBytes(p_, end_, bytes);
    return true;
  }
  bool Blank() {
    *p_++ = ' ';
    return true;
  }
  bool Separator() { return Blank(); }
  bool Text(std::string_view text, size_t width) {
    std::memcpy(p_, text.data(), width);
    p_ += text.size();
    return true;
  }
  bool Flag(bool flag) {
    *p_++ = flag ? node_line::kSet : node_line::kClear;
    return true;
  }
  bool End() {
    *p_++ = '\r';
    *p_++ = '\n';
    block_.used = static_cast<size_t>(p_ - block_.data.get());
    return true;
  }

 private:
  // Whole decimal number, a fraction rounded to the nearest.
  static char* WriteBytes(char* p, char* end, double bytes) {
    // Byte counts are whole numbers as a rule: no rounding to do.
    if (bytes > -9.0e15 && bytes < 9.0e15) {
      const int64_t whole = static_cast<int64_t>(bytes);
      if (static_cast<double>(whole) == bytes) return std::to_chars(p, end, whole).ptr;
    }
    if (!std::isfinite(bytes)) return std::to_chars(p, end, 0).ptr;
    if (std::fabs(bytes) < 9.0e15) return std::to_chars(p, end, std::llround(bytes)).ptr;
    int n = std::snprintf(p, static_cast<size_t>(end - p), "%.0f", std::round(bytes));
    return p + (n > 0 ? std::min<int>(n, static_cast<int>(end - p) - 1) : 0);
  }

  WriteBlock& block_;
  char* p_;
  char* end_;
};

// Lines put straight into a block and written in blocks behind the making of the next, each
// block hashed as it goes; the first failure ends the writing.
class CatalogOutput {
 public:
  explicit CatalogOutput(DataFile& file) : file_(file), block_(kWriteBlock + kLongestLine) {}
  bool Failed() const { return failed_; }
  const FileDigest& Digest() const { return digest_; }

  void NodeLine(const CatalogNode& node, bool next, bool children) {
    NodeLineFields fields = NodeLineOf(node, next, children);
    LineWriter line(block_);
    ::NodeLine(line, fields);
  }
  void Line(std::string_view text) {
    char* p = block_.data.get() + block_.used;
    std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '\r';
    *p++ = '\n';
    block_.used = static_cast<size_t>(p - block_.data.get());
  }
  void FlushIfFull() {
    if (block_.used >= kWriteBlock) Flush();
  }
  void Flush() {
    if (failed_ || block_.used == 0) return;
    digest_.Add(block_.data.get(), block_.used);
    // Written (and its flush to the medium started) while the next block is made.
    file_.BlockWriteBehind(block_);
    Check();
  }
  // Takes a pending failure (the first one is kept for the box); true when there was one.
  bool Check() {
    if (!failed_ && IoPending()) {
      failed_ = true;
      code_ = IoResult();
    }
    return failed_;
  }
  int Code() const { return code_; }

 private:
  DataFile& file_;
  WriteBlock block_;
  FileDigest digest_;
  bool failed_ = false;
  int code_ = 0;
};

// The lines of the file counted as they are written, and the line of each node that has a
// real name (when the names are kept): what the companion file names the nodes by.
struct LineCount {
  bool keepNames = false;
  uint64_t lines = 0;
  std::vector<NodeAtLine> named;
};

// The line ends a reader finds in text (CR LF, LF or CR each one): none in any comment this
// program makes, but a line miscounted would give a real name to another node.
uint64_t LineEndsIn(std::string_view text) {
  uint64_t ends = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++ends;
    } else if (text[i] == '\r') {
      ++ends;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return ends;
}

CatalogNode* FirstKept(CatalogNode* p) {
  while (p && IsRemoved(*p)) p = p->next;
  return p;
}

// Volumes, listings, entries: a listing has no name of its own, so no real name either.
constexpr int kListingDepth = 2;

void WriteChildren(CatalogOutput& out, const CatalogNode* parent, int depth, LineCount& count) {
  CatalogNode* p = FirstKept(parent->child);
  while (p && !out.Failed()) {
    CatalogNode* following = FirstKept(p->next);
    CatalogNode* firstChild = FirstKept(p->child);
    out.NodeLine(*p, following != nullptr, firstChild != nullptr);
    ++count.lines;
    if (count.keepNames && depth != kListingDepth && count.lines <= UINT32_MAX && real_names::Has(p))
      count.named.push_back({static_cast<uint32_t>(count.lines), node_storage::NumberOf(p)});
    if (p->comment) {
      out.Line(p->comment->View());
      count.lines += 1 + (count.keepNames ? LineEndsIn(p->comment->View()) : 0);
    }
    out.FlushIfFull();
    if (firstChild) WriteChildren(out, p, depth + 1, count);
    p = following;
  }
}

// The result of a failed write (code), with `catalogIoError` set.
CatalogWriteResult Failed(int code) {
  catalog.catalogIoError = true;
  CatalogWriteResult result;
  result.ioCode = code;
  return result;
}

// Ends a failed write: the scratch files are closed and erased, so none is left behind however
// the failure is reported and whatever happens while the report waits.
CatalogWriteResult FailWrite(DataFile& file, int code, DataFile* companion = nullptr) {
  DiscardIoResult();
  file.DiscardScratch();
  if (companion) companion->DiscardScratch();
  DiscardIoResult();
  return Failed(code);
}

// The companion's lines handed to its scratch file from the names counted (written behind, as
// the catalogue's blocks are); a failure is left pending.
void WriteCompanionScratch(DataFile& companion, const std::string& companionName, const std::string& dosName,
                           const FileDigest& digest, const LineCount& count) {
  companion.RewriteScratch(companionName);
  if (!IoPending() && !companion.IsOpen()) SetIoResult(kDiskWriteError);
  if (!IoPending()) WriteCompanionOf(companion, dosName, digest, count.named);
}

// WriteCatalogNodes, erasing the file eraseMeanwhile (when named) while the lines are made.
CatalogWriteResult WriteCatalogFile(const std::string& dosName, const std::string& eraseMeanwhile) {
  catalog.catalogIoError = false;
  const std::string companionName = CompanionName(dosName);
  // A scratch file no other file has the name of, beside the catalogue: a rename then replaces
  // the catalogue whole, and two runs writing in one directory never share a scratch file. A
  // read-only catalogue, which DOS refuses to overwrite, is refused here too.
  DataFile file;
  file.RewriteScratch(dosName);
  if (!eraseMeanwhile.empty()) file.EraseBehind(eraseMeanwhile);
  if (IoPending() || !file.IsOpen()) {
    SetIoResult(kDiskWriteError);  // a file not opened without a code of its own
    return FailWrite(file, IoResult());
  }
  CatalogOutput out(file);
  LineCount count;
  count.keepNames = real_names::Count() != 0 && !companionName.empty();
  if (catalog.root) WriteChildren(out, catalog.root, 1, count);
  out.Flush();
  // The companion is made whole before either file takes its place: a failure leaves both
  // old files as they were, and only the two renames lie between the old pair and the new.
  // Its lines are made once the catalogue's bytes are known, while its last blocks go out.
  DataFile companion;
  const bool hasCompanion = !count.named.empty();
  if (hasCompanion && !out.Check()) {
    WriteCompanionScratch(companion, companionName, dosName, out.Digest(), count);
    out.Check();
  }
  const auto flushAndClose = [&out](DataFile& written) {
    if (!out.Failed()) {
      written.Flush();
      out.Check();
    }
    if (!out.Failed()) {
      written.Close();
      out.Check();
    }
  };
  flushAndClose(file);
  if (hasCompanion) flushAndClose(companion);
  if (out.Failed()) return FailWrite(file, out.Code(), &companion);
  file.CommitScratch();
  if (IoPending()) return FailWrite(file, IoResult(), &companion);
  if (hasCompanion) {
    companion.CommitScratch();
    if (IoPending()) return FailWrite(file, IoResult(), &companion);
  } else if (!companionName.empty() && FileExists(companionName)) {
    // Left from before, it would name a catalogue that is no longer there.
    EraseFile(companionName);
    DiscardIoResult();
  }
  catalog.changed = false;
  CatalogWriteResult result;
  result.written = true;
  result.realNamesNotKept = companionName.empty() && real_names::Count() != 0;
  result.fileBytes = out.Digest().Size();
  result.fileHash = out.Digest().Hash();
  return result;
}

}  // namespace

CatalogWriteResult WriteCatalogNodes(const std::string& dosName) { return WriteCatalogFile(dosName, std::string()); }

CatalogWriteResult SaveCatalogFile(const std::string& dosName) {
  // One program writes a catalogue at a time: another one's backup and catalogue never mix
  // with this one's.
  WriteLock lock(dosName);
  if (lock.Code() != 0) return Failed(lock.Code());
  // Nothing is touched, the backups least of all, before every name is known to be writable.
  if (int code = WriteRefusal(dosName)) return Failed(code);
  const bool exists = FileExists(dosName);
  if (exists)
    if (int code = WriteRefusal(BackupName(dosName), true)) return Failed(code);
  const std::string companion = CompanionName(dosName);
  if (!companion.empty() && real_names::Count() != 0)
    if (int code = WriteRefusal(companion)) return Failed(code);
  const std::string backupCompanion = BackupCompanionName(dosName);
  if (exists && !backupCompanion.empty() && FileExists(companion))
    if (int code = WriteRefusal(backupCompanion, true)) return Failed(code);
  // The backup the new one replaces is freed while the catalogue is written, not before.
  std::string replaced;
  if (exists && !MakeBackups(dosName, &replaced)) {
    CatalogWriteResult result;
    result.backupFailed = true;
    return result;
  }
  const CatalogWriteResult result = WriteCatalogFile(dosName, replaced);
  if (!replaced.empty()) DiscardScratchFile(replaced);  // gone already, unless the write never began
  return result;
}
