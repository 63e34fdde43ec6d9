// A stdio stream over a file of a volume, for the readers that read text a character at a time.
#include <cstdio>
#include <sys/types.h>

#include "platform/drives/volume_reader.h"

namespace {

// The cookie fopencookie hands to each callback. position is tracked here because VolumeFile has
// no call that tells where it stands, and SEEK_CUR needs it.
struct StreamCookie {
  std::unique_ptr<VolumeFile> file;
  int64_t position = 0;
};

ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  auto* c = static_cast<StreamCookie*>(cookie);
  size_t got = 0;
  if (c->file->Read(buffer, size, got) != 0) return -1;
  c->position += static_cast<int64_t>(got);
  return static_cast<ssize_t>(got);
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<StreamCookie*>(cookie);
  int64_t size = 0;
  int64_t target = *offset;
  // From position 100, an offset of -20 gives 80. With SEEK_END and a size of 500 it gives 480;
  // when Size fails, the last branch refuses the seek.
  if (whence == SEEK_CUR) target += c->position;
  else if (whence == SEEK_END && c->file->Size(size) == 0) target += size;
  else if (whence != SEEK_SET) return -1;
  if (target < 0 || c->file->Seek(target) != 0) return -1;
  c->position = target;
  *offset = target;
  return 0;
}

int StreamClose(void* cookie) {
  delete static_cast<StreamCookie*>(cookie);
  return 0;
}

}  // namespace

FILE* VolumeFileStream(std::unique_ptr<VolumeFile> file) {
  auto* cookie = new StreamCookie{std::move(file)};
  cookie_io_functions_t functions{StreamRead, nullptr, StreamSeek, StreamClose};
  FILE* stream = fopencookie(cookie, "rb", functions);
  // Once the stream exists, fclose frees the cookie through StreamClose; without a stream nothing
  // else would.
  if (!stream) delete cookie;
  return stream;
}
