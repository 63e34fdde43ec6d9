// VHD and VMDK containers through libvhdi and libvmdk: each handle is freed on every road out,
// with the error records the libraries hand back.
#include "platform/drives/container_bytes.h"

#include <libvhdi.h>
#include <libvmdk.h>

#include "platform/text/cp437.h"

namespace {

// One library's handle behind the same few calls: open by name for reading, media size, read
// at an offset, close, free. Traits says how each is spelled.
template <typename Traits>
class ContainerBytes : public ImageBytes {
 public:
  using Handle = typename Traits::Handle;
  using Error = typename Traits::Error;

  ~ContainerBytes() override {
    // Closing is tied to open_, because an object dropped after a failed Traits::Open has a handle
    // to free but nothing to close.
    if (open_) Traits::Close(handle_, nullptr);
    Traits::Free(&handle_, nullptr);
  }
  // The object alone owns handle_; a copy would free the same handle a second time.
  ContainerBytes(const ContainerBytes&) = delete;
  ContainerBytes& operator=(const ContainerBytes&) = delete;

  // The object exists before the first library call, so each early return below leaves the cleanup
  // of the handle to the destructor; only the error record has to be freed by hand.
  static std::unique_ptr<ContainerBytes> Open(const std::string& path) {
    std::unique_ptr<ContainerBytes> bytes(new ContainerBytes());
    Error* error = nullptr;
    if (Traits::Initialize(&bytes->handle_, &error) != 1) {
      Traits::FreeError(&error);
      // A null handle makes the destructor's Traits::Free skip the library call.
      bytes->handle_ = nullptr;
      return nullptr;
    }
    if (Traits::Open(bytes->handle_, path.c_str(), &error) != 1) {
      Traits::FreeError(&error);
      return nullptr;
    }
    // Set before the size is asked for, so that a failure there still closes the file.
    bytes->open_ = true;
    size64_t size = 0;
    // Size() is signed, so a size above INT64_MAX would turn negative in the cast. A size of 0 may
    // come without an error record, which FreeError allows for by testing the pointer.
    if (Traits::MediaSize(bytes->handle_, &size, &error) != 1 || size == 0 || size > INT64_MAX) {
      Traits::FreeError(&error);
      return nullptr;
    }
    bytes->size_ = static_cast<int64_t>(size);
    return bytes;
  }

  int64_t Size() const override { return size_; }

  ssize_t ReadAt(int64_t offset, char* buffer, size_t length) override {
    Error* error = nullptr;
    const ssize_t n = Traits::Read(handle_, buffer, length, static_cast<off64_t>(offset), &error);
    if (n < 0) Traits::FreeError(&error);
    // Any negative result becomes -1; a short count is passed on as it is.
    return n < 0 ? -1 : n;
  }

 private:
  ContainerBytes() = default;
  Handle* handle_ = nullptr;
  bool open_ = false;
  int64_t size_ = 0;
};

struct Vhd {
  using Handle = libvhdi_file_t;
  using Error = libvhdi_error_t;
  static int Initialize(Handle** h, Error** e) { return libvhdi_file_initialize(h, e); }
  static int Open(Handle* h, const char* path, Error** e) { return libvhdi_file_open(h, path, LIBVHDI_OPEN_READ, e); }
  static int MediaSize(Handle* h, size64_t* size, Error** e) { return libvhdi_file_get_media_size(h, size, e); }
  static ssize_t Read(Handle* h, char* buffer, size_t length, off64_t at, Error** e) {
    return libvhdi_file_read_buffer_at_offset(h, buffer, length, at, e);
  }
  static void Close(Handle* h, Error** e) { libvhdi_file_close(h, e); }
  static void Free(Handle** h, Error** e) {
    if (*h) libvhdi_file_free(h, e);
  }
  static void FreeError(Error** e) {
    if (*e) libvhdi_error_free(e);
  }
};

// The same set of calls as Vhd, except that Open takes two steps and has to undo the first when
// the second fails.
struct Vmdk {
  using Handle = libvmdk_handle_t;
  using Error = libvmdk_error_t;
  static int Initialize(Handle** h, Error** e) { return libvmdk_handle_initialize(h, e); }
  // The descriptor first, then the extent files it names (beside it, or inside it for a
  // monolithic image).
  static int Open(Handle* h, const char* path, Error** e) {
    if (libvmdk_handle_open(h, path, LIBVMDK_OPEN_READ, e) != 1) return -1;
    if (libvmdk_handle_open_extent_data_files(h, e) == 1) return 1;
    // The close gets an error record of its own, since e may already hold the one from the failed
    // extent open, which the caller frees. The handle is closed here because the caller leaves
    // open_ false on failure and its destructor will then only free it.
    Error* ignored = nullptr;
    libvmdk_handle_close(h, &ignored);
    FreeError(&ignored);
    return -1;
  }
  static int MediaSize(Handle* h, size64_t* size, Error** e) { return libvmdk_handle_get_media_size(h, size, e); }
  static ssize_t Read(Handle* h, char* buffer, size_t length, off64_t at, Error** e) {
    return libvmdk_handle_read_buffer_at_offset(h, buffer, length, at, e);
  }
  static void Close(Handle* h, Error** e) { libvmdk_handle_close(h, e); }
  static void Free(Handle** h, Error** e) {
    if (*h) libvmdk_handle_free(h, e);
  }
  static void FreeError(Error** e) {
    if (*e) libvmdk_error_free(e);
  }
};

}  // namespace

Container ContainerNamed(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a directory: "/a.vhd/disk" has its last
  // dot in "a.vhd", so it is kNone.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return Container::kNone;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(LowCaseAscii(static_cast<uint8_t>(c)));
  if (ext == "vhd") return Container::kVhd;
  if (ext == "vmdk") return Container::kVmdk;
  return Container::kNone;
}

// DiskImage::Open comes here only after finding no FAT file system in the file's raw bytes; on
// null it keeps that first state and fails.
std::unique_ptr<ImageBytes> OpenContainer(const std::string& path, Container container) {
  switch (container) {
    case Container::kVhd: return ContainerBytes<Vhd>::Open(path);
    case Container::kVmdk: return ContainerBytes<Vmdk>::Open(path);
    case Container::kNone: break;
  }
  return nullptr;
}
