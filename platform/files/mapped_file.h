#pragma once
// A whole file's bytes in memory, read-only, for readers that go through a large file once
// (the shell's search of a catalogue): mapped from the page cache without a copy where the
// system allows it, read whole otherwise.
#include <cstddef>
#include <string>
#include <string_view>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens the regular file at a host path; false with the reason (the system's words) when it
  // cannot be opened or read. A directory, FIFO or device is refused.
  bool Open(const std::string& hostPath, std::string& why);
  std::string_view Bytes() const { return {data_, size_}; }
  void Close();

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::string copy_;
};
