#pragma once
// The size and XXH3 64-bit hash of a file's bytes, taken block by block as they pass through
// a reader or a writer, so a file is never read a second time to be told apart from another.
#include <cstddef>
#include <cstdint>
#include <memory>

struct XXH3_state_s;

class FileDigest {
 public:
  FileDigest();
  ~FileDigest();
  FileDigest(const FileDigest&) = delete;
  FileDigest& operator=(const FileDigest&) = delete;

  // The next bytes of the file.
  void Add(const void* data, size_t size);
  uint64_t Size() const { return size_; }
  // The hash of the bytes added so far.
  uint64_t Hash() const;

 private:
  struct Free {
    void operator()(XXH3_state_s* state) const;
  };
  std::unique_ptr<XXH3_state_s, Free> state_;
  uint64_t size_ = 0;
};
