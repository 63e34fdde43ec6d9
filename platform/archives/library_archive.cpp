#include "platform/archives/library_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <memory>

#include "platform/archives/library_memory.h"
#include "platform/files/io_result.h"

namespace {

constexpr size_t kReadBlock = 64 * 1024;

// The file as the library reads it: blocks read into a buffer of its own, seeks and skips
// through the file services. A failure ends the library's reading; its code is taken here.
struct Source {
  explicit Source(DataFile& f) : file(f), block(new char[kReadBlock]) {}
  DataFile& file;
  std::unique_ptr<char[]> block;

  bool Took() { return IoResult() != 0; }
};

la_ssize_t ReadBlock(struct archive* a, void* data, const void** buffer) {
  Source& source = *static_cast<Source*>(data);
  const size_t got = source.file.BlockRead(source.block.get(), kReadBlock);
  if (source.Took()) {
    archive_set_error(a, EIO, "read error");
    return -1;
  }
  *buffer = source.block.get();
  return static_cast<la_ssize_t>(got);
}

la_int64_t SeekTo(struct archive*, void* data, la_int64_t offset, int whence) {
  Source& source = *static_cast<Source*>(data);
  int64_t at = offset;
  if (whence == SEEK_CUR) at += source.file.FilePos();
  if (whence == SEEK_END) at += source.file.FileSize();
  if (source.Took() || at < 0) return ARCHIVE_FATAL;
  source.file.Seek(at);
  return source.Took() ? ARCHIVE_FATAL : at;
}

la_int64_t SkipAhead(struct archive*, void* data, la_int64_t request) {
  Source& source = *static_cast<Source*>(data);
  const int64_t from = source.file.FilePos();
  const int64_t size = source.file.FileSize();
  if (source.Took() || request <= 0) return 0;
  // Never past the end: the library then reads what is left and finds the archive cut short.
  const int64_t to = from + request < size ? from + request : size;
  if (to <= from) return 0;
  source.file.Seek(to);
  return source.Took() ? 0 : to - from;
}

// Names come out of the library in UTF-8 whatever the locale the program runs in: the library
// converts the names an archive stores in UTF-16 (7-Zip, CAB, Joliet) to the thread's locale.
locale_t Utf8Locale() {
  static const locale_t utf8 = [] {
    for (const char* name : {"C.UTF-8", "en_US.UTF-8"})
      if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
    return static_cast<locale_t>(nullptr);
  }();
  return utf8;
}

// One archive open in the library, for the time of one listing or copy: the memory watch and
// the locale stand as long as the library has the archive.
class OpenArchive {
 public:
  explicit OpenArchive(DataFile& file) : source_(file), previous_(Utf8Locale() ? uselocale(Utf8Locale()) : nullptr) {
    DiscardIoResult();
    file.Seek(0);
    if (source_.Took()) return;
    archive_ = archive_read_new();
    if (!archive_) return;
    archive_read_support_filter_gzip(archive_);
    archive_read_support_filter_bzip2(archive_);
    archive_read_support_filter_xz(archive_);
    archive_read_support_filter_lzma(archive_);
    archive_read_support_filter_zstd(archive_);
    archive_read_support_format_7zip(archive_);
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
    archive_read_support_format_cab(archive_);
    archive_read_support_format_tar(archive_);
    archive_read_support_format_iso9660(archive_);
    archive_read_support_format_lha(archive_);
    archive_read_set_read_callback(archive_, ReadBlock);
    archive_read_set_seek_callback(archive_, SeekTo);
    archive_read_set_skip_callback(archive_, SkipAhead);
    archive_read_set_callback_data(archive_, &source_);
    opened_ = archive_read_open1(archive_) == ARCHIVE_OK;
  }
  ~OpenArchive() {
    if (archive_) archive_read_free(archive_);
    if (previous_) uselocale(previous_);
    DiscardIoResult();
  }
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;

  bool Opened() const { return opened_; }
  struct archive* Archive() { return archive_; }
  bool Overrun() const { return watch_.Overrun(); }

 private:
  Source source_;
  locale_t previous_;
  LibraryMemoryWatch watch_;
  struct archive* archive_ = nullptr;
  bool opened_ = false;
};

LibraryMember::Type TypeOf(struct archive_entry* e) {
  if (archive_entry_hardlink(e)) return LibraryMember::Type::kHardlink;
  switch (archive_entry_filetype(e)) {
    case AE_IFREG: return LibraryMember::Type::kFile;
    case AE_IFDIR: return LibraryMember::Type::kDirectory;
    case AE_IFLNK: return LibraryMember::Type::kSymlink;
    default: return LibraryMember::Type::kOther;
  }
}

std::string Text(const char* utf8, const char* stored) {
  if (utf8) return utf8;
  return stored ? stored : "";
}

void Describe(struct archive_entry* e, LibraryMember& m) {
  m.path = Text(archive_entry_pathname_utf8(e), archive_entry_pathname(e));
  m.type = TypeOf(e);
  m.linkTarget = m.type == LibraryMember::Type::kHardlink ? Text(archive_entry_hardlink_utf8(e), archive_entry_hardlink(e))
                 : m.type == LibraryMember::Type::kSymlink ? Text(archive_entry_symlink_utf8(e), archive_entry_symlink(e))
                                                           : std::string();
  m.size = archive_entry_size_is_set(e) && archive_entry_size(e) > 0 ? archive_entry_size(e) : 0;
  m.mtime = archive_entry_mtime_is_set(e) ? archive_entry_mtime(e) : 0;
  m.readOnly = (archive_entry_mode(e) & 0200) == 0;
  m.encrypted = archive_entry_is_encrypted(e) != 0;
}

// How a walk that stopped at result ended.
LibraryEnd EndOf(OpenArchive& open, int result, bool encrypted) {
  if (open.Overrun()) return LibraryEnd::kTooLarge;
  if (result != ARCHIVE_EOF) {
    return archive_read_has_encrypted_entries(open.Archive()) > 0 ? LibraryEnd::kEncrypted : LibraryEnd::kDamaged;
  }
  return encrypted ? LibraryEnd::kEncrypted : LibraryEnd::kWhole;
}

}  // namespace

LibraryEnd ListLibraryArchive(DataFile& file, const std::function<bool(const LibraryMember&)>& visit) {
  OpenArchive open(file);
  if (!open.Opened()) return open.Overrun() ? LibraryEnd::kTooLarge : LibraryEnd::kNotArchive;
  bool encrypted = false;
  bool damaged = false;
  LibraryMember member;
  struct archive_entry* e = nullptr;
  int result;
  while ((result = archive_read_next_header(open.Archive(), &e)) == ARCHIVE_OK || result == ARCHIVE_WARN ||
         result == ARCHIVE_FAILED) {
    // A member the library could not read whole is still listed, as far as it was read.
    if (result == ARCHIVE_FAILED) damaged = true;
    Describe(e, member);
    encrypted = encrypted || member.encrypted;
    LibraryMemoryPause pause;
    if (!visit(member)) return LibraryEnd::kWhole;
  }
  const LibraryEnd end = EndOf(open, result, encrypted);
  return damaged && end == LibraryEnd::kWhole ? LibraryEnd::kDamaged : end;
}

int CopyLibraryMember(DataFile& file, size_t index, DataFile& out) {
  OpenArchive open(file);
  if (!open.Opened()) return kFileNotFound;
  struct archive_entry* e = nullptr;
  for (size_t i = 0;; ++i) {
    const int result = archive_read_next_header(open.Archive(), &e);
    if (result == ARCHIVE_EOF) return kFileNotFound;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return kDiskReadError;
    if (i == index) break;
  }
  if (TypeOf(e) != LibraryMember::Type::kFile) return kFileNotFound;
  if (archive_entry_is_encrypted(e)) return kAccessDenied;
  std::unique_ptr<char[]> buffer(new char[kReadBlock]);
  for (;;) {
    const la_ssize_t got = archive_read_data(open.Archive(), buffer.get(), kReadBlock);
    if (got < 0) return archive_entry_is_data_encrypted(e) ? kAccessDenied : kDiskReadError;
    if (got == 0) return 0;
    LibraryMemoryPause pause;
    out.BlockWrite(buffer.get(), static_cast<size_t>(got));
    // The library's own reading takes every code it meets: a write failure is given back here.
    if (const int code = IoResult()) return code;
  }
}
