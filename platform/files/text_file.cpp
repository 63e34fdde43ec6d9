// TextFile: DOS text files with the DOS number and string reading rules.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/drives/drives.h"
#include "platform/files/host_file.h"
#include "platform/files/io_result.h"
#include "platform/files/text_numbers.h"

namespace {

constexpr int kEofMark = 0x1A;

}  // namespace

// ---- TextFile ----

TextFile::~TextFile() {
  // A file still open here was never put in place, so after RewriteWhole without Close the old
  // file keeps its contents.
  if (file_) fclose(file_);
  DropScratch();
}

void TextFile::DropScratch() {
  if (!scratch_.empty()) RemoveScratch(scratch_);
  scratch_.clear();
}

void TextFile::Assign(const std::string& dosName) {
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  DropScratch();
  dosName_ = dosName;
}

// Serves Reset, Rewrite and Append by the first letter of mode. Only "w" passes O_CREAT, so Append
// fails on a file that does not exist.
void TextFile::Open(const char* mode) {
  if (IoPending()) return;
  if (file_) {
    fclose(file_);
    file_ = nullptr;
  }
  DropScratch();
  const bool reading = mode[0] == 'r';
  // A file is read through its drive's source, whatever the medium; a write needs a host file.
  if (reading) {
    int code = 0;
    std::unique_ptr<VolumeFile> source = OpenDriveFile(dosName_, code);
    if (!source) {
      SetIoResult(code);
      return;
    }
    file_ = VolumeFileStream(std::move(source));
    if (!file_) SetIoResult(kTooManyOpenFiles);
    writing_ = false;
    // A mark met in an earlier file or an old limit would end this one early. Since the limit is
    // reset here, EndReadingAfter has to be called after Reset.
    eofMark_ = false;
    readLeft_ = UINT64_MAX;
    return;
  }
  if (!HostFor(dosName_, hostPath_)) return;
  const bool appending = mode[0] == 'a';
  int flags = appending ? O_RDWR : (O_WRONLY | O_CREAT | O_TRUNC);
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
      // Only the last 128 bytes are searched, and the cut is made at the first mark among them:
      // with 1000 bytes, from is 872, and a mark at tail[100] shortens the file to 972.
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
  file_ = fdopen(fd, appending ? "ab" : "wb");
  if (!file_) {
    SetIoResult(IoCodeForErrno(errno, true));
    close(fd);
    return;
  }
  writing_ = true;
  eofMark_ = false;
}

void TextFile::RewriteWhole() {
  if (IoPending()) return;
  Assign(dosName_);
  if (!HostFor(dosName_, hostPath_)) return;
  mode_t mode = 0;
  // target_ and targetExists_ are members because Close needs them for the exchange. After a
  // refusal no scratch file is made and the code becomes the pending one.
  int code = WriteTargetOf(hostPath_, target_, mode, targetExists_);
  std::string scratch;
  int fd = code == 0 ? CreateScratchFor(target_, mode, scratch, code) : -1;
  if (fd < 0) {
    SetIoResult(code);
    return;
  }
  // Recorded before fdopen, so that DropScratch can remove the file if that fails.
  scratch_ = scratch;
  file_ = fdopen(fd, "wb");
  if (!file_) {
    SetIoResult(IoCodeForErrno(errno, true));
    close(fd);
    DropScratch();
    return;
  }
  writing_ = true;
  eofMark_ = false;
}

void TextFile::Reset() { Open("r"); }
void TextFile::Rewrite() { Open("w"); }
void TextFile::Append() { Open("a"); }

void TextFile::Close() {
  if (!file_) {
    if (!IoPending()) SetIoResult(kFileNotOpen);
    return;
  }
  // The host file is always let go, also while a code is pending, so nothing written is lost.
  int err = 0;
  // Written text may still sit in the stream's buffer, so a full disk can show first here. When
  // errno is zero EIO stands in, or the failure would pass for success.
  if (writing_ && (fflush(file_) != 0 || ferror(file_))) err = errno ? errno : EIO;
  // A file replaced whole is on the medium before it takes the old one's place.
  if (!scratch_.empty() && err == 0 && fsync(fileno(file_)) != 0) err = errno;
  if (fclose(file_) != 0 && err == 0 && writing_) err = errno ? errno : EIO;
  file_ = nullptr;
  if (err != 0) SetIoResult(IoCodeForErrno(err, true));
  if (scratch_.empty()) return;
  if (IoPending()) {
    DropScratch();  // the old file stays as it was
    return;
  }
  const std::string scratch = scratch_;
  // Forgotten before the exchange, so that neither the destructor nor a later Assign removes
  // anything by that name.
  scratch_.clear();
  if (int code = PutScratchInPlace(scratch, target_, targetExists_)) SetIoResult(code);
}

bool TextFile::ReadyForUse() {
  if (IoPending()) return false;
  if (!file_) {
    SetIoResult(kFileNotOpen);
    return false;
  }
  return true;
}

bool TextFile::ReadReady() {
  if (!ReadyForUse()) return false;
  if (writing_) {
    SetIoResult(kFileNotOpenForInput);
    return false;
  }
  return true;
}

bool TextFile::WriteReady() {
  if (!ReadyForUse()) return false;
  if (!writing_) {
    SetIoResult(kFileNotOpenForOutput);
    return false;
  }
  return true;
}

// Every read of a character goes through here. The end of the file, the mark, a used-up limit and
// a read error all give -1, but only the error leaves a code pending.
int TextFile::Get() {
  if (!file_ || eofMark_ || readLeft_ == 0) return -1;
  int c = getc_unlocked(file_);
  if (c == EOF) {
    if (ferror(file_)) {
      SetIoResult(kDiskReadError);
      clearerr(file_);
    }
    return -1;
  }
  if (c == kEofMark) {
    eofMark_ = true;  // nothing after the mark is text
    return -1;
  }
  --readLeft_;
  return c;
}

int TextFile::Peek() {
  int c = Get();
  if (c >= 0) {
    ungetc(c, file_);
    // Get counted the character as read; without giving it back, each look ahead would shorten the
    // text by one.
    ++readLeft_;
  }
  return c;
}

std::string TextFile::ReadString(size_t maxLen) {
  std::string text;
  if (!ReadReady()) return text;
  while (text.size() < maxLen) {
    // Looking before taking leaves the line end unread. From a line "ABCDE", maxLen 3 gives "ABC",
    // the next call "DE", and further calls nothing until SkipLine.
    int c = Peek();
    if (c < 0 || c == '\r' || c == '\n') break;
    Get();
    text += static_cast<char>(c);
  }
  return text;
}

void TextFile::SkipLine() {
  if (!ReadReady()) return;
  for (;;) {
    int c = Get();
    if (c < 0 || c == '\n') return;
    if (c == '\r') {
      // CR LF is one line end, but a lone CR is one too, so the next character is taken only when
      // it is LF.
      if (Peek() == '\n') Get();
      return;
    }
  }
}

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
    // Characters past 256 are consumed but not kept. A token of that size may be cut short, so
    // ReadInteger and ReadReal refuse it.
    if (token.size() < 256) token += static_cast<char>(c);
    c = Peek();
  }
  // The token is empty when a control character such as 0x01 comes first; the number readers then
  // report a bad format.
  return true;
}

int64_t TextFile::ReadInteger() {
  if (!ReadReady()) return 0;
  std::string token;
  if (!ReadToken(token)) return 0;
  int64_t value = 0;
  if (token.size() >= 256 || !TextInteger(token, value)) {
    SetIoResult(kBadNumericFormat);
    return 0;
  }
  return value;
}

double TextFile::ReadReal() {
  if (!ReadReady()) return 0;
  std::string token;
  if (!ReadToken(token)) return 0;
  double value = 0;
  if (token.size() >= 256 || !TextReal(token, value)) {
    SetIoResult(kBadNumericFormat);
    return 0;
  }
  return value;
}

// Also true while a code is pending or when the read fails, so a loop that runs until Eof ends on
// an error.
bool TextFile::Eof() {
  if (!ReadyForUse()) return true;
  if (writing_) return true;
  return Peek() < 0;
}

bool TextFile::Eoln() {
  if (!ReadyForUse()) return true;
  if (writing_) return true;
  int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

void TextFile::Write(const std::string& text) {
  if (!WriteReady()) return;
  if (int fault = TakeWriteFault()) {
    SetIoResult(fault);
    return;
  }
  // Success means only that the stream took the text; a later failure to write it out is reported
  // by Close.
  if (!text.empty() && fwrite(text.data(), 1, text.size(), file_) != text.size())
    SetIoResult(IoCodeForErrno(errno ? errno : EIO, true));
}

void TextFile::WriteLine(const std::string& text) { Write(text + "\r\n"); }
