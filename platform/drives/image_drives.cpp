// Image drives and changers: which image is in a drive, and the next one.
#include "platform/drives/image_drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/drives/drives.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

namespace {

struct ImageDrive {
  bool mapped = false;
  bool changer = false;
  std::vector<std::string> stack;  // host paths of the images, in the order they go in
  size_t slot = 0;                 // the one in the drive; stack.size() when it is empty
  int partition = 0;
  std::shared_ptr<DiskImage> open;
  int openCode = 0;                // why the image in the drive could not be opened
  bool tried = false;
  struct stat seen {};             // the image file as it was when it was opened
};

// Whether the file at path is still the one opened: an image file replaced under the same
// name is another diskette put in the drive.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::array<ImageDrive, 26> imageDrives;

int Index(char letter) {
  letter = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(letter)));
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool HasImageExtension(const std::string& name) {
  static const char* const kExtensions[] = {"img", "ima", "imz", "vfd", "flp", "dsk", "iso", "raw", "dd", "bin",
                                            "vhd", "vmdk"};
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(LowCaseAscii(static_cast<uint8_t>(c)));
  for (const char* known : kExtensions)
    if (ext == known) return true;
  return false;
}

// Name order as a person reads it: letters without regard to case, runs of digits by their
// value (DISK9 before DISK10); names equal that way go in byte order.
bool NameBefore(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (std::isdigit(ca) && std::isdigit(cb)) {
      size_t ei = i, ej = j;
      while (ei < a.size() && a[ei] == '0') ++ei;
      while (ej < b.size() && b[ej] == '0') ++ej;
      size_t di = ei, dj = ej;
      while (di < a.size() && std::isdigit(static_cast<unsigned char>(a[di]))) ++di;
      while (dj < b.size() && std::isdigit(static_cast<unsigned char>(b[dj]))) ++dj;
      if (di - ei != dj - ej) return di - ei < dj - ej;
      const int c = a.compare(ei, di - ei, b, ej, dj - ej);
      if (c != 0) return c < 0;
      i = di;
      j = dj;
      continue;
    }
    const int la = LowCaseAscii(ca), lb = LowCaseAscii(cb);
    if (la != lb) return la < lb;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size() && i >= a.size();
  return a < b;
}

}  // namespace

std::vector<std::string> ChangerImagesIn(const std::string& hostDir) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(hostDir.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.' || !HasImageExtension(name)) continue;
      struct stat st {};
      const std::string path = (hostDir == "/" ? "" : hostDir) + "/" + name;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end(), NameBefore);
  for (auto& name : names) name = (hostDir == "/" ? "" : hostDir) + "/" + name;
  return names;
}

void MapImageDrive(char letter, const std::string& imageFile, int partition) {
  const int i = Index(letter);
  if (i < 0) return;
  MapDrive(letter, imageFile);
  imageDrives[i] = ImageDrive();
  imageDrives[i].mapped = true;
  imageDrives[i].stack = {DriveHostRoot(letter)};
  imageDrives[i].partition = partition;
}

void MapChangerDrive(char letter, const std::string& hostDir) {
  const int i = Index(letter);
  if (i < 0) return;
  MapDrive(letter, hostDir);
  imageDrives[i] = ImageDrive();
  imageDrives[i].mapped = true;
  imageDrives[i].changer = true;
  imageDrives[i].stack = ChangerImagesIn(DriveHostRoot(letter));
}

bool IsImageDrive(char letter) {
  const int i = Index(letter);
  return i >= 0 && imageDrives[i].mapped;
}

bool DriveChangerSlot(char letter, ChangerSlot& slot) {
  const int i = Index(letter);
  if (i < 0 || !imageDrives[i].mapped) return false;
  const ImageDrive& d = imageDrives[i];
  slot = ChangerSlot();
  slot.count = d.stack.size();
  if (d.slot < d.stack.size()) {
    slot.number = d.slot + 1;
    slot.image = Utf8ToCp437(d.stack[d.slot].substr(d.stack[d.slot].rfind('/') + 1));
  }
  return true;
}

void ChangerInsertNext(char letter) {
  const int i = Index(letter);
  if (i < 0 || !imageDrives[i].changer) return;  // a single image stays in its drive
  ImageDrive& d = imageDrives[i];
  if (d.slot < d.stack.size()) ++d.slot;
  d.open.reset();
  d.tried = false;
}

std::shared_ptr<DiskImage> ImageInDrive(char letter, int& code) {
  const int i = Index(letter);
  code = kDriveNotReady;
  if (i < 0 || !imageDrives[i].mapped) return nullptr;
  ImageDrive& d = imageDrives[i];
  if (d.slot >= d.stack.size()) return nullptr;
  struct stat now {};
  if (stat(d.stack[d.slot].c_str(), &now) != 0) {
    d.open.reset();
    d.tried = false;
    return nullptr;  // the file has gone: no diskette in the drive
  }
  if (d.tried && !SameFile(now, d.seen)) {
    d.open.reset();
    d.tried = false;
  }
  if (!d.tried) {
    d.tried = true;
    d.seen = now;
    d.open = DiskImage::Open(d.stack[d.slot], d.partition, d.openCode);
  }
  code = d.open ? 0 : d.openCode;
  return d.open;
}

void ForgetImageDrive(char letter) {
  const int i = Index(letter);
  if (i >= 0) imageDrives[i] = ImageDrive();
}

void ForgetImageDrives() {
  for (auto& d : imageDrives) d = ImageDrive();
}
