#pragma once
// A CD image (ISO 9660) as DOS showed a CD: the primary directories with their 8.3 names, every
// file read-only, the hidden bit as stored, the dates as stored, the volume identifier as the
// label, no free space. Beside each DOS name goes the entry's real name: its Joliet name where
// the CD has a Joliet tree, else its Rock Ridge name. Each directory is read once, by its
// extent, whatever its depth, so a CD costs the same per file at any size. One format of
// medium_formats.cpp (not for the logic).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/image_bytes.h"
#include "platform/drives/medium.h"

class CdImage : public Medium {
 public:
  // Opens the CD in bytes. code: 0, or 152 when they hold no ISO 9660 volume, 158 when its
  // root directory cannot be read.
  static std::unique_ptr<CdImage> Open(std::unique_ptr<ImageBytes> bytes, int& code);
  static std::unique_ptr<CdImage> Open(const std::string& hostPath, int& code);
  ~CdImage() override;
  CdImage(const CdImage&) = delete;
  CdImage& operator=(const CdImage&) = delete;

  uint64_t Root() const override;
  // The volume identifier of the primary volume descriptor, cut to eleven characters.
  bool Label(std::string& label) override;
  int64_t FreeBytes() override { return 0; }
  // A file whose data lie past the end of the image is listed as stored (reading it fails
  // where its data are missing); a directory that cannot be read whole is not listed.
  bool List(uint64_t dir, std::vector<MediumEntry>& entries) override;
  std::unique_ptr<VolumeFile> OpenFile(uint64_t file, int& code) override;

  struct State;

 private:
  explicit CdImage(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;  // shared with the files opened, which may outlive the image
};
