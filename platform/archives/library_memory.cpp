// The allocation functions of the whole program pass through here (the link wraps malloc,
// calloc, realloc and free); only while a LibraryMemoryWatch stands on the calling thread are
// they counted and held to its limit.
#include "platform/archives/library_memory.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
void* __wrap_malloc(size_t size);
void* __wrap_calloc(size_t count, size_t size);
void* __wrap_realloc(void* block, size_t size);
void __wrap_free(void* block);
}

namespace {

constexpr size_t kBuiltInLimit = size_t{512} << 20;
size_t limitOverride = 0;

// The watch of this thread; a plain pointer in initial TLS, so reading it allocates nothing.
thread_local LibraryMemoryWatch* current = nullptr;

}  // namespace

struct LibraryMemoryCount {
  static bool Allows(LibraryMemoryWatch& watch, size_t more) {
    if (more > watch.limit_ || watch.counted_ > watch.limit_ - more) {
      watch.overrun_ = true;
      return false;
    }
    return true;
  }
  static void Add(LibraryMemoryWatch& watch, void* block) {
    if (block) watch.counted_ += malloc_usable_size(block);
  }
  static void Remove(LibraryMemoryWatch& watch, void* block) {
    if (!block) return;
    // A block made before the watch stood (and freed under it) was never counted.
    const size_t size = malloc_usable_size(block);
    watch.counted_ = size < watch.counted_ ? watch.counted_ - size : 0;
  }
};

LibraryMemoryWatch::LibraryMemoryWatch(size_t limit)
    : outer_(current), limit_(limit ? limit : LibraryMemoryLimit()) {
  current = this;
}

LibraryMemoryWatch::~LibraryMemoryWatch() { current = outer_; }

LibraryMemoryPause::LibraryMemoryPause() : paused_(current) { current = nullptr; }
LibraryMemoryPause::~LibraryMemoryPause() { current = paused_; }

size_t LibraryMemoryLimit() { return limitOverride ? limitOverride : kBuiltInLimit; }
void SetLibraryMemoryLimit(size_t bytes) { limitOverride = bytes; }

extern "C" {

void* __wrap_malloc(size_t size) {
  LibraryMemoryWatch* watch = current;
  if (!watch) return __real_malloc(size);
  if (!LibraryMemoryCount::Allows(*watch, size)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __real_malloc(size);
  LibraryMemoryCount::Add(*watch, block);
  return block;
}

void* __wrap_calloc(size_t count, size_t size) {
  LibraryMemoryWatch* watch = current;
  if (!watch) return __real_calloc(count, size);
  if (size != 0 && count > static_cast<size_t>(-1) / size) {
    errno = ENOMEM;
    return nullptr;
  }
  if (!LibraryMemoryCount::Allows(*watch, count * size)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* block = __real_calloc(count, size);
  LibraryMemoryCount::Add(*watch, block);
  return block;
}

void* __wrap_realloc(void* block, size_t size) {
  LibraryMemoryWatch* watch = current;
  if (!watch) return __real_realloc(block, size);
  const size_t old = block ? malloc_usable_size(block) : 0;
  if (size > old && !LibraryMemoryCount::Allows(*watch, size - old)) {
    errno = ENOMEM;
    return nullptr;  // the old block stays as it was, as realloc leaves it on failure
  }
  LibraryMemoryCount::Remove(*watch, block);
  void* moved = __real_realloc(block, size);
  // On failure the old block is still there, and still counted.
  LibraryMemoryCount::Add(*watch, moved ? moved : (size != 0 ? block : nullptr));
  return moved;
}

void __wrap_free(void* block) {
  if (LibraryMemoryWatch* watch = current) LibraryMemoryCount::Remove(*watch, block);
  __real_free(block);
}

}  // extern "C"
