// A drive that holds one image file (--drive X=IMAGE[@N]), read-only, for as long as it is mapped.
#include "platform/drives/media_source.h"
#include "platform/text/cp437.h"

namespace {

class ImageSource : public MediaSource {
 public:
  ImageSource(std::string path, int partition) : path_(std::move(path)), partition_(partition) {}

  // A single image stays in its drive: one of one.
  bool Slot(ChangerSlot& slot) override {
    slot = ChangerSlot();
    slot.count = 1;
    slot.number = 1;
    slot.image = Utf8ToCp437(path_.substr(path_.rfind('/') + 1));
    return true;
  }

 protected:
  std::shared_ptr<Medium> InDrive(int& code) override { return Load(path_, partition_, code); }

 private:
  std::string path_;
  int partition_;
};

}  // namespace

std::unique_ptr<DriveSource> MakeImageSource(const DriveMapping& mapping) {
  return std::make_unique<ImageSource>(mapping.path, mapping.partition);
}
