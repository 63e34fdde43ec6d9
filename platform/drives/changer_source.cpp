// A changer (--changer X=DIR): the image files of a directory go into the drive one at a time,
// in name order, the first one in the drive at start; after the last one the drive is empty.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/drives/media_source.h"
#include "platform/drives/medium_formats.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

namespace {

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

// The image files of a directory (by the extensions of the image formats, in any case), in the
// order they go in (host paths).
std::vector<std::string> ImagesIn(const std::string& hostDir) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(hostDir.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.empty() || name[0] == '.' || !IsImageFileName(name)) continue;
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

class ChangerSource : public MediaSource {
 public:
  explicit ChangerSource(std::vector<std::string> stack) : stack_(std::move(stack)) {}

  bool Slot(ChangerSlot& slot) override {
    slot = ChangerSlot();
    slot.count = stack_.size();
    if (in_ < stack_.size()) {
      slot.number = in_ + 1;
      slot.image = Utf8ToCp437(stack_[in_].substr(stack_[in_].rfind('/') + 1));
    }
    return true;
  }

  void InsertNext() override {
    if (in_ < stack_.size()) ++in_;
    Eject();
  }

 protected:
  std::shared_ptr<Medium> InDrive(int& code) override {
    if (in_ < stack_.size()) return Load(stack_[in_], 0, code);
    code = kDriveNotReady;
    return nullptr;
  }

 private:
  std::vector<std::string> stack_;  // host paths of the images, in the order they go in
  size_t in_ = 0;                   // the one in the drive; stack_.size() when it is empty
};

}  // namespace

std::unique_ptr<DriveSource> MakeChangerSource(const DriveMapping& mapping) {
  return std::make_unique<ChangerSource>(ImagesIn(mapping.path));
}
