/*
 * Opens, reads, writes, renames and replaces host files under DOS names, reporting failures as DOS
 * codes through one pending I/O result. ResolveDosPath turns a name into a host path; TextFile and
 * DataFile both open it through OpenHostFile, the first as a buffered stream, the second as a bare
 * descriptor. While a code is pending, opens, reads, writes and seeks do nothing, so a caller may
 * make several calls and check once afterwards. Closing still releases the file then. Assign comes
 * before an open, since it sets the name the open resolves.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <charconv>
#include <climits>
#include <cstring>

#include "platform/dos_paths.h"
#include "platform/io_result.h"

namespace {

// Ctrl-Z, the DOS end-of-text mark: text reading stops at it, and Append cuts the file there.
constexpr int kEofMark = 0x1A;

// Host path of a DOS name; on failure the code is left pending.
bool HostFor(const std::string& dosName, std::string& host, bool* exists = nullptr) {
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0) {
    SetIoResult(path.code);
    return false;
  }
  host = path.host;
  // A name that resolves to no existing file is no failure here: Rewrite needs it to create one,
  // and EraseFile checks the flag itself.
  if (exists) *exists = path.exists;
  return true;
}

bool OwnerReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// Opens a regular host file. Directories, devices and FIFOs are refused (a FIFO would hang the
// open); a file whose owner write bit is off is read-only, as the directory search reports it.
int OpenHostFile(const std::string& host, int flags, int& code) {
  // O_RDWR counts as writing, so DataFile::Reset on a read-only file fails with 5 even if the
  // caller only means to read; ResetReadOnly is the way in.
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st {};
  if (stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (writes && OwnerReadOnly(st))) {
      code = 5;
      return -1;
    }
  } else if (!(flags & O_CREAT) || errno != ENOENT) {
    code = IoCodeForErrno(errno, writes);
    return -1;
  }
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the name since the stat above. The
  // fstat below then checks what was really opened, and the flag is cleared again so that later
  // reads and writes behave normally.
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    code = IoCodeForErrno(errno, writes);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    code = 5;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Accepts an optional sign, then decimal digits or "$" and hex digits, with nothing left over:
// "$FF" gives 255 and "-12" gives -12, while "-", "$" and "12x" fail. The value is parsed as an
// unsigned magnitude, so a second sign is refused. The range is lopsided by one: "-2147483648"
// passes, "2147483648" does not, and neither does "$FFFFFFFF".
bool ParseInteger(const std::string& token, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= token.size()) return false;
  uint64_t magnitude = 0;
  const char* first = token.data() + i;
  const char* last = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || ptr != last) return false;
  // A 32-bit signed whole number, as the numbers of DOS text files are.
  if (magnitude > static_cast<uint64_t>(INT32_MAX) + (negative ? 1 : 0)) return false;
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Checks the shape by hand first, because from_chars alone would also take "inf" and "nan". At
// least one digit must stand before or after the point, so "5." and ".5" pass, but "." and "1e"
// fail.
bool ParseReal(const std::string& token, double& value) {
  // Digits with an optional fraction and exponent; no "inf", "nan" or hex forms.
  size_t i = 0, digits = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  // from_chars takes a leading "-" but not a "+", so a plus is stepped over.
  size_t start = token[0] == '+' ? 1 : 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != token.size()) return false;
  const char* last = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data() + start, last, value);
  return ec == std::errc() && ptr == last;
}

}  // namespace

// ---- TextFile ----

TextFile::~TextFile() {
  if (file_) fclose(file_);
}

void TextFile::Assign(const std::string& dosName) {
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  dosName_ = dosName;
}

// The mode is "r", "w" or "a". Only "w" creates a missing file; appending to one fails. A file
// still open from before is closed first, but not while a code is pending: then nothing changes.
void TextFile::Open(const char* mode) {
  if (IoPending()) return;
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  bool exists = false;
  if (!HostFor(dosName_, hostPath_, &exists)) return;
  const bool reading = mode[0] == 'r';
  const bool appending = mode[0] == 'a';
  // Appending opens for reading too, because the search for the end mark reads the file's tail.
  int flags = reading ? O_RDONLY : appending ? O_RDWR : (O_WRONLY | O_CREAT | O_TRUNC);
  int code = 0;
  int fd = OpenHostFile(hostPath_, flags, code);
  if (fd < 0) {
    SetIoResult(code);
    return;
  }
  if (appending) {
    // Text appended after an end-of-file mark would stay unreadable: the mark goes first.
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      char tail[128];
      // Only the last 128 bytes are searched, and the first mark among them wins. In a file of 200
      // bytes the tail starts at 72; a mark at tail[10] cuts the file to 82 bytes.
      off_t from = st.st_size > 128 ? st.st_size - 128 : 0;
      ssize_t n = pread(fd, tail, static_cast<size_t>(st.st_size - from), from);
      const void* mark = n > 0 ? std::memchr(tail, kEofMark, static_cast<size_t>(n)) : nullptr;
      if (mark && ftruncate(fd, from + (static_cast<const char*>(mark) - tail)) != 0) {
        SetIoResult(IoCodeForErrno(errno, true));
        close(fd);
        return;
      }
    }
    lseek(fd, 0, SEEK_END);
  }
  file_ = fdopen(fd, reading ? "rb" : appending ? "ab" : "wb");
  if (!file_) {
    SetIoResult(IoCodeForErrno(errno, !reading));
    // No stream took the descriptor over, so it must be closed here.
    close(fd);
    return;
  }
  writing_ = !reading;
  eofMark_ = false;
}

void TextFile::Reset() { Open("r"); }
void TextFile::Rewrite() { Open("w"); }
void TextFile::Append() { Open("a"); }

// Buffered text may reach the host only now, so a full disk can first show up here rather than in
// Write. Errors are reported only for a file being written.
void TextFile::Close() {
  if (!file_) {
    if (!IoPending()) SetIoResult(103);
    return;
  }
  // The host file is always let go, also while a code is pending, so nothing written is lost.
  int err = 0;
  // ferror also catches a failure of an earlier write, for which errno may no longer hold a cause;
  // EIO then stands in.
  if (writing_ && (fflush(file_) != 0 || ferror(file_))) err = errno ? errno : EIO;
  // fclose comes first in the condition so that it runs whatever happened before; an error already
  // found is kept.
  if (fclose(file_) != 0 && err == 0 && writing_) err = errno ? errno : EIO;
  file_ = nullptr;
  if (err != 0) SetIoResult(IoCodeForErrno(err, true));
}

// The gate of the reading methods: 103 when the file is not open, 104 when it is open for writing.
// WriteReady mirrors it with 105 for a file open for reading.
bool TextFile::ReadReady() {
  if (IoPending()) return false;
  if (!file_) {
    SetIoResult(103);
    return false;
  }
  if (writing_) {
    SetIoResult(104);
    return false;
  }
  return true;
}

bool TextFile::WriteReady() {
  if (IoPending()) return false;
  if (!file_) {
    SetIoResult(103);
    return false;
  }
  if (!writing_) {
    SetIoResult(105);
    return false;
  }
  return true;
}

// The next character, or -1 at the end of the file, at the end mark or on a read error. Only the
// error leaves a code (100), and clearerr keeps it from being reported again at a later plain end.
int TextFile::Get() {
  if (!file_ || eofMark_) return -1;
  int c = getc_unlocked(file_);
  if (c == EOF) {
    if (ferror(file_)) {
      SetIoResult(100);
      clearerr(file_);
    }
    return -1;
  }
  if (c == kEofMark) {
    eofMark_ = true;  // nothing after the mark is text
    return -1;
  }
  return c;
}

// Puts the character back, so the next Get returns it again. The end mark is not put back:
// eofMark_ remembers it, and further calls keep returning -1.
int TextFile::Peek() {
  int c = Get();
  if (c >= 0) ungetc(c, file_);
  return c;
}

// Stops before the line end or after maxLen characters and leaves the rest unread. Repeated calls
// without SkipLine therefore return empty strings once the line end is reached.
std::string TextFile::ReadString(size_t maxLen) {
  std::string text;
  if (!ReadReady()) return text;
  while (text.size() < maxLen) {
    int c = Peek();
    if (c < 0 || c == '\r' || c == '\n') break;
    Get();
    text += static_cast<char>(c);
  }
  return text;
}

// Takes "\n", "\r\n" or a lone "\r" as one line end. The Peek after "\r" keeps the first character
// of the next line from being lost.
void TextFile::SkipLine() {
  if (!ReadReady()) return;
  for (;;) {
    int c = Get();
    if (c < 0 || c == '\n') return;
    if (c == '\r') {
      if (Peek() == '\n') Get();
      return;
    }
  }
}

// What a line holds beyond maxLen is dropped, not returned by the next call: with maxLen 3,
// "abcdef" gives "abc" and reading goes on at the following line.
std::string TextFile::ReadLine(size_t maxLen) {
  std::string text = ReadString(maxLen);
  SkipLine();
  return text;
}

uint8_t TextFile::ReadChar() {
  if (!ReadReady()) return kEofMark;
  int c = Get();
  return c < 0 ? kEofMark : static_cast<uint8_t>(c);
}

// Skips blanks and line ends, so a number may stand lines further down. False means the input
// ended first. Another control character in front gives true with an empty token, which the number
// parsers refuse.
bool TextFile::ReadToken(std::string& token) {
  token.clear();
  int c = Peek();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    Get();
    c = Peek();
  }
  if (c < 0) return false;
  // The token ends at the first blank or control character, which stays unread.
  while (c > ' ') {
    Get();
    // Characters past 256 are consumed but not kept. A size of 256 thus tells the callers that the
    // token is too long, and they refuse it.
    if (token.size() < 256) token += static_cast<char>(c);
    c = Peek();
  }
  return true;
}

// Running out of input gives 0 without a code, while a token that is no number gives 0 with code
// 106. ReadReal keeps the same rule.
int64_t TextFile::ReadInteger() {
  if (!ReadReady()) return 0;
  std::string token;
  if (!ReadToken(token)) return 0;
  int64_t value = 0;
  if (token.size() >= 256 || !ParseInteger(token, value)) {
    SetIoResult(106);
    return 0;
  }
  return value;
}

double TextFile::ReadReal() {
  if (!ReadReady()) return 0;
  std::string token;
  if (!ReadToken(token)) return 0;
  double value = 0;
  if (token.size() >= 256 || !ParseReal(token, value)) {
    SetIoResult(106);
    return 0;
  }
  return value;
}

// True also when a code is pending or the file is not open for reading, so a loop that runs until
// Eof ends after a failure. The end mark counts as the end even if bytes follow it.
bool TextFile::Eof() {
  if (IoPending()) return true;
  if (!file_) {
    SetIoResult(103);
    return true;
  }
  if (writing_) return true;
  return Peek() < 0;
}

bool TextFile::Eoln() {
  if (IoPending()) return true;
  if (!file_) {
    SetIoResult(103);
    return true;
  }
  if (writing_) return true;
  int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

void TextFile::Write(const std::string& text) {
  if (!WriteReady()) return;
  // A nonzero fault takes the place of the write: it becomes the pending code and no text goes
  // out.
  if (int fault = TakeWriteFault()) {
    SetIoResult(fault);
    return;
  }
  if (!text.empty() && fwrite(text.data(), 1, text.size(), file_) != text.size())
    SetIoResult(IoCodeForErrno(errno ? errno : EIO, true));
}

void TextFile::WriteLine(const std::string& text) { Write(text + "\r\n"); }

// ---- DataFile ----

DataFile::~DataFile() {
  if (fd_ >= 0) close(fd_);
}

void DataFile::Assign(const std::string& dosName) {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  dosName_ = dosName;
}

// readOnly is kept beside the descriptor so that BlockWrite can refuse with 5 and Close and Flush
// can pass over write errors.
void DataFile::Open(int flags, bool readOnly) {
  if (IoPending()) return;
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!HostFor(dosName_, hostPath_)) return;
  int code = 0;
  fd_ = OpenHostFile(hostPath_, flags, code);
  if (fd_ < 0) {
    SetIoResult(code);
    return;
  }
  position_ = 0;
  readOnly_ = readOnly;
}

void DataFile::ResetReadOnly() { Open(O_RDONLY, true); }
void DataFile::Reset() { Open(O_RDWR, false); }
void DataFile::Rewrite() { Open(O_RDWR | O_CREAT | O_TRUNC, false); }

void DataFile::Close() {
  if (fd_ < 0) {
    if (!IoPending()) SetIoResult(103);
    return;
  }
  int result = close(fd_);
  int err = errno;
  // The descriptor is given up even when close fails; closing it again could hit another file that
  // has since got the same number.
  fd_ = -1;
  position_ = 0;
  if (result != 0 && !readOnly_) SetIoResult(IoCodeForErrno(err, true));
}

// Loops because read may return less than asked. A count below the request with no code pending
// means the end of the file; with a code pending, the bytes before the error are still in the
// buffer and counted in position_.
size_t DataFile::BlockRead(void* buffer, size_t count) {
  if (IoPending()) return 0;
  if (fd_ < 0) {
    SetIoResult(103);
    return 0;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetIoResult(IoCodeForErrno(errno, false));
      break;
    }
    if (n == 0) break;  // the end: a short read, not an error
    done += static_cast<size_t>(n);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

// Goes on after partial writes until all is written or an error stops it. The return value and
// position_ cover the bytes that did go out, also on failure.
size_t DataFile::BlockWrite(const void* buffer, size_t count) {
  if (IoPending()) return 0;
  if (fd_ < 0) {
    SetIoResult(103);
    return 0;
  }
  if (readOnly_) {
    SetIoResult(5);
    return 0;
  }
  if (int fault = TakeWriteFault()) {
    SetIoResult(fault);
    return 0;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetIoResult(IoCodeForErrno(errno, true));
      break;
    }
    // A write that takes nothing would repeat forever, so it ends the loop with code 101.
    if (n == 0) {
      SetIoResult(101);
      break;
    }
    done += static_cast<size_t>(n);
  }
  position_ += static_cast<int64_t>(done);
  return done;
}

void DataFile::Seek(int64_t position) {
  if (IoPending()) return;
  if (fd_ < 0) {
    SetIoResult(103);
    return;
  }
  // position_ changes only once lseek has succeeded, so it stays in step with the descriptor.
  // Seeking past the end is allowed.
  if (position < 0 || lseek(fd_, position, SEEK_SET) < 0) {
    SetIoResult(100);
    return;
  }
  position_ = position;
}

int64_t DataFile::FileSize() {
  if (IoPending()) return 0;
  if (fd_ < 0) {
    SetIoResult(103);
    return 0;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    SetIoResult(100);
    return 0;
  }
  return st.st_size;
}

void DataFile::Flush() {
  if (IoPending()) return;
  if (fd_ < 0) {
    SetIoResult(103);
    return;
  }
  if (!readOnly_ && fsync(fd_) != 0) SetIoResult(IoCodeForErrno(errno, true));
}

// ---- Whole files ----

void EraseFile(const std::string& dosName) {
  if (IoPending()) return;
  std::string host;
  bool exists = false;
  if (!HostFor(dosName, host, &exists)) return;
  // lstat looks at a link itself: unlink removes the link and not its target, so the target's
  // read-only bit does not matter.
  struct stat st {};
  if (!exists || lstat(host.c_str(), &st) != 0) {
    SetIoResult(2);
    return;
  }
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && OwnerReadOnly(st))) {
    SetIoResult(5);
    return;
  }
  if (unlink(host.c_str()) != 0) SetIoResult(IoCodeForErrno(errno, true));
}

// An existing file under the new name is replaced, as rename does on the host; only a directory
// there is refused.
void RenameFile(const std::string& oldDosName, const std::string& newDosName) {
  if (IoPending()) return;
  ResolvedPath from = ResolveDosPath(oldDosName);
  if (from.code != 0) {
    SetIoResult(from.code);
    return;
  }
  if (!from.exists) {
    SetIoResult(2);
    return;
  }
  ResolvedPath to = ResolveDosPath(newDosName);
  if (to.code != 0) {
    SetIoResult(to.code);
    return;
  }
  if (to.drive != from.drive) {
    SetIoResult(5);  // DOS renames within one drive only
    return;
  }
  struct stat st {};
  // Equal host paths are let through, so renaming a directory to its own name is not refused.
  if (to.exists && to.host != from.host && lstat(to.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetIoResult(5);
    return;
  }
  if (rename(from.host.c_str(), to.host.c_str()) != 0) SetIoResult(IoCodeForErrno(errno, true));
}

namespace {
// Writes the whole content of file `from` into the existing file `to` (truncating it), for a
// link whose target lies on another file system, where a rename cannot reach.
bool CopyContentInto(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // Truncating the existing file instead of making a new one keeps its owner, its mode and the
  // links to it.
  int out = open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (out < 0) {
    close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0) ok = false;
    if (got <= 0) break;
    // write may take only part of the buffer, so the rest is offered again from done on.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
      if (put <= 0) {
        ok = false;
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  // The caller deletes the source after success, so the copy has to be on disk first.
  if (fsync(out) != 0) ok = false;
  if (close(out) != 0) ok = false;
  close(in);
  return ok;
}
}  // namespace

// Puts a finished file in the place of an existing one, keeping the target's mode and, where
// permitted, its owner. The rename swaps the content in one step, so a reader sees either the old
// file or the new one.
void ReplaceFile(const std::string& finishedDosName, const std::string& targetDosName) {
  if (IoPending()) return;
  ResolvedPath from = ResolveDosPath(finishedDosName);
  ResolvedPath to = ResolveDosPath(targetDosName);
  if (from.code != 0 || to.code != 0 || !from.exists || !to.exists) {
    // With no target to take over from, a plain rename is enough; it also sets the code when a
    // name is bad or the finished file is missing.
    RenameFile(finishedDosName, targetDosName);
    return;
  }
  std::string target = to.host;
  struct stat link {};
  if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // Renaming onto a link would replace the link itself. Following it first leaves the link in
    // place and changes the file behind it.
    char* real = realpath(target.c_str(), nullptr);
    if (real) {
      target = real;
      free(real);
    }
  }
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // Done before the rename, so the file never appears under the target name with the wrong mode.
    chmod(from.host.c_str(), old.st_mode & 07777);
    if (chown(from.host.c_str(), old.st_uid, old.st_gid) != 0) {
      // Only the owner's own group can be kept by an ordinary user; the mode still holds.
    }
  }
  if (rename(from.host.c_str(), target.c_str()) == 0) return;
  // EXDEV means the two paths lie on different file systems. The finished file is removed only
  // after a complete copy; if copying fails, it stays.
  if (errno == EXDEV && CopyContentInto(from.host, target)) {
    unlink(from.host.c_str());
    return;
  }
  SetIoResult(IoCodeForErrno(errno, true));
}

// Sets no code when it can't do its work. The owner's write bit is added even if the source lacks
// it, because OpenHostFile would otherwise refuse to open the target for writing: 0444 becomes
// 0644.
void CopyFileMode(const std::string& sourceDosName, const std::string& targetDosName) {
  ResolvedPath from = ResolveDosPath(sourceDosName);
  ResolvedPath to = ResolveDosPath(targetDosName);
  if (from.code != 0 || to.code != 0 || !from.exists || !to.exists) return;
  struct stat st {};
  if (stat(from.host.c_str(), &st) == 0) chmod(to.host.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

// Follows links and counts only regular files, so a directory gives false. It works while a code
// is pending and sets none itself.
bool FileExists(const std::string& dosName) {
  ResolvedPath path = ResolveDosPath(dosName);
  if (path.code != 0 || !path.exists) return false;
  struct stat st {};
  return stat(path.host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
