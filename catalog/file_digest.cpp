#include "catalog/file_digest.h"

#include <xxhash.h>

#include <cstdlib>

void FileDigest::Free::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

FileDigest::FileDigest() : state_(XXH3_createState()) {
  if (!state_) std::abort();  // the host is out of memory: nothing sensible is left to do
  XXH3_64bits_reset(state_.get());
}

FileDigest::~FileDigest() = default;

void FileDigest::Add(const void* data, size_t size) {
  if (size == 0) return;
  XXH3_64bits_update(state_.get(), data, size);
  size_ += size;
}

uint64_t FileDigest::Hash() const { return XXH3_64bits_digest(state_.get()); }
