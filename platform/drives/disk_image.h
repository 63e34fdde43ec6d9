#pragma once
// A file system inside a disk image, read through The Sleuth Kit: a bare FAT12/16/32 floppy or
// partition image, a partition of an MBR disk image, and the disk inside a VHD or VMDK
// container (container_bytes.h). Everything is read, nothing is ever written: the image file is opened
// read-only and without touching its access time where that is allowed. One format of medium_formats.cpp (not for the logic).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/image_bytes.h"
#include "platform/drives/medium.h"

class DiskImage : public Medium {
 public:
  // Opens the image file. partition 0: the file system at the start of the image, else the
  // first FAT partition of its partition table; N >= 1: the Nth partition of the table.
  // code: 0, or 152 when no FAT is found (not an image, a damaged boot sector), 158
  // when its root directory cannot be read.
  static std::unique_ptr<DiskImage> Open(const std::string& hostPath, int partition, int& code);
  // The same over bytes kept elsewhere (no container is unpacked from them).
  static std::unique_ptr<DiskImage> Open(std::unique_ptr<ImageBytes> bytes, int partition, int& code);
  ~DiskImage() override;
  DiskImage(const DiskImage&) = delete;
  DiskImage& operator=(const DiskImage&) = delete;

  uint64_t Root() const override;
  bool Label(std::string& label) override;
  // Free clusters times the cluster size.
  int64_t FreeBytes() override;
  bool List(uint64_t dir, std::vector<MediumEntry>& entries) override;
  std::unique_ptr<VolumeFile> OpenFile(uint64_t file, int& code) override;

  struct State;

 private:
  explicit DiskImage(std::shared_ptr<State> state);
  // The image whose file system state opened: code 158 when its root cannot be read.
  static std::unique_ptr<DiskImage> Ready(std::unique_ptr<State> state, int& code);
  std::shared_ptr<State> state_;  // shared with the files opened, which may outlive the image
};
