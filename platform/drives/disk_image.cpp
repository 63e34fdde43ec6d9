// Disk images read through The Sleuth Kit. The image bytes reach the library through a reader
// of our own (a read-only descriptor opened without touching the access time, or bytes kept in
// memory), so the library never opens the file for writing and every read is bounded by the
// image's size. Names, attributes, dates and sizes are taken from the FAT directory entries the
// library loads, the label from the root directory's label entry or the boot sector.
#include "platform/drives/disk_image.h"

#include <tsk/libtsk.h>
#include <tsk/fs/tsk_fatxxfs.h>

#include <cstring>
#include <unordered_set>

#include "platform/drives/container_bytes.h"
#include "platform/drives/medium_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/dos_names.h"
#include "platform/files/io_result.h"
#include "platform/text/cp437.h"

// The library's opener of AFF images, which this program never asks for: defined here, so the
// AFF library (and the network client it brings) is not linked in.
extern "C" TSK_IMG_INFO* aff_open(const TSK_TCHAR* const[], unsigned int) {
  tsk_error_reset();
  tsk_error_set_errno(TSK_ERR_IMG_UNSUPTYPE);
  return nullptr;
}

namespace {

// The image as the library sees it: its own header first, then the bytes it reads.
struct ExternalImage {
  TSK_IMG_INFO info;
  ImageBytes* bytes;
};

ssize_t ReadExternal(TSK_IMG_INFO* img, TSK_OFF_T offset, char* buffer, size_t length) {
  auto* ext = reinterpret_cast<ExternalImage*>(img);
  if (offset < 0 || offset >= img->size) return -1;
  const size_t room = static_cast<size_t>(img->size - offset);
  if (length > room) length = room;
  return ext->bytes->ReadAt(offset, buffer, length);
}

void CloseExternal(TSK_IMG_INFO* img) {
  auto* ext = reinterpret_cast<ExternalImage*>(img);
  delete ext->bytes;
  tsk_img_free(img);
}

void StatExternal(TSK_IMG_INFO*, FILE*) {}

TSK_IMG_INFO* OpenExternal(std::unique_ptr<ImageBytes> bytes) {
  auto* ext = static_cast<ExternalImage*>(tsk_img_malloc(sizeof(ExternalImage)));
  if (!ext) return nullptr;
  const int64_t size = bytes->Size();
  ext->bytes = bytes.release();
  TSK_IMG_INFO* img = tsk_img_open_external(ext, size, 512, ReadExternal, CloseExternal, StatExternal);
  if (!img) {
    tsk_error_reset();
    delete ext->bytes;
    ext->bytes = nullptr;
    tsk_img_free(&ext->info);
  }
  return img;
}

// The bytes of an image as its partition table is read: the same bytes, said to go on far past
// their end. The library refuses a whole table when one of its first entries starts past the
// end of the image, which would make the good partitions unreadable with the bad; read this
// way, every entry is listed, and a partition that lies past the end is one whose file system
// cannot be opened.
class TableBytes : public ImageBytes {
 public:
  explicit TableBytes(ImageBytes& bytes) : bytes_(bytes) {}
  // Beyond any partition a table of 32-bit sector numbers can place, 4 KiB sectors included.
  int64_t Size() const override { return int64_t{1} << 46; }
  ssize_t ReadAt(int64_t offset, char* buffer, size_t length) override {
    const int64_t size = bytes_.Size();
    if (offset >= size) return 0;
    if (static_cast<int64_t>(length) > size - offset) length = static_cast<size_t>(size - offset);
    return bytes_.ReadAt(offset, buffer, length);
  }

 private:
  ImageBytes& bytes_;  // owned by the image the file systems are read from
};

// The image its partition table is read from: the bytes of img (opened by OpenExternal) as
// TableBytes gives them.
TSK_IMG_INFO* OpenTable(TSK_IMG_INFO* img) {
  return OpenExternal(std::make_unique<TableBytes>(*reinterpret_cast<ExternalImage*>(img)->bytes));
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool IsFat(TSK_FS_TYPE_ENUM type) {
  return type == TSK_FS_TYPE_FAT12 || type == TSK_FS_TYPE_FAT16 || type == TSK_FS_TYPE_FAT32;
}

// A name field of the medium as DOS shows it: trailing blanks gone; bytes that would break a
// path or a catalogue line become "_".
std::string FieldText(const uint8_t* field, size_t size) {
  std::string text(reinterpret_cast<const char*>(field), size);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text) {
    const auto ch = static_cast<uint8_t>(c);
    if (ch < 0x20 || ch == 0x7F || c == '\\' || c == '/' || c == '*' || c == '?' || c == ':') c = '_';
  }
  return text;
}

// The 8.3 name of a FAT directory entry as it is stored (0x05 stands for a leading 0xE5).
std::string ShortName(const FATXXFS_DENTRY& e) {
  uint8_t base[8];
  std::memcpy(base, e.name, 8);
  if (base[0] == 0x05) base[0] = 0xE5;
  std::string name = FieldText(base, 8);
  const std::string ext = FieldText(e.ext, 3);
  if (!ext.empty()) name += "." + ext;
  return name;
}

// The name stored beside a FAT entry's 8.3 name, in UTF-8: the long name of its long-name
// entries (the library gives it, and the 8.3 name as the short one, only when there are such
// entries), else the 8.3 name in the lower case its case bits ask for; empty when that is the
// 8.3 name itself.
std::string FatLongName(const TSK_FS_NAME& name, const FATXXFS_DENTRY& e, const std::string& shortName) {
  std::string stored;
  if (name.shrt_name && name.shrt_name[0] != 0) {
    stored = name.name;
  } else if (e.lowercase & FATXXFS_CASE_LOWER_ALL) {
    // The library writes such names itself, but with a mark for every byte of the high half.
    std::string cased = shortName;
    const size_t dot = cased.find('.');
    for (size_t i = 0; i < cased.size(); ++i) {
      const bool inBase = dot == std::string::npos || i < dot;
      if (inBase ? (e.lowercase & FATXXFS_CASE_LOWER_BASE) : (e.lowercase & FATXXFS_CASE_LOWER_EXT))
        cased[i] = static_cast<char>(LowCaseChar(static_cast<uint8_t>(cased[i])));
    }
    stored = Cp437NameToUtf8(cased);
  }
  return stored == Cp437NameToUtf8(shortName) ? std::string() : stored;
}

// The label as DOS shows it: eleven characters at most, trailing blanks gone.
std::string LabelText(const uint8_t* field, size_t size) {
  return FieldText(field, size < 11 ? size : 11);
}

}  // namespace

struct DiskImage::State {
  TSK_IMG_INFO* img = nullptr;
  TSK_IMG_INFO* table = nullptr;  // img's bytes as its partition table is read (TableBytes)
  TSK_VS_INFO* vs = nullptr;
  TSK_FS_INFO* fs = nullptr;
  int64_t freeBytes = -1;

  ~State() {
    if (fs) tsk_fs_close(fs);
    if (vs) tsk_vs_close(vs);
    if (table) tsk_img_close(table);
    if (img) tsk_img_close(img);
  }

  // The FAT file system at offset.
  bool OpenAt(TSK_OFF_T offset) {
    fs = tsk_fs_open_img(img, offset, TSK_FS_TYPE_FAT_DETECT);
    if (fs && !IsFat(fs->ftype)) {
      tsk_fs_close(fs);
      fs = nullptr;
    }
    tsk_error_reset();
    return fs != nullptr;
  }

  bool OpenFileSystem(int partition) {
    if (partition == 0 && OpenAt(0)) return true;
    table = OpenTable(img);
    if (table) vs = tsk_vs_open(table, 0, TSK_VS_TYPE_DETECT);
    tsk_error_reset();
    if (!vs) return false;
    int number = 0;
    for (TSK_PNUM_T i = 0; i < vs->part_count; ++i) {
      const TSK_VS_PART_INFO* part = tsk_vs_part_get(vs, i);
      if (!part || !(part->flags & TSK_VS_PART_FLAG_ALLOC)) continue;
      ++number;
      if (partition != 0 && number != partition) continue;
      const TSK_OFF_T offset = static_cast<TSK_OFF_T>(part->start) * vs->block_size;
      if (OpenAt(offset)) return true;
      if (partition != 0) break;
    }
    return false;
  }

  // Whether a directory's cluster chain from first ends within the largest directory FAT has
  // (65,536 entries of 32 bytes), through clusters of the data area, as the library's FAT
  // access reads it.
  bool DirectoryChainFits(TSK_DADDR_T first) {
    auto* fat = reinterpret_cast<FATFS_INFO*>(fs);
    const uint64_t clusterBytes = static_cast<uint64_t>(fat->csize) * fat->ssize;
    if (clusterBytes == 0) return false;
    const uint64_t most = (65536ull * 32 + clusterBytes - 1) / clusterBytes;
    TSK_DADDR_T cluster = first;
    for (uint64_t n = 0; n < most; ++n) {
      if (cluster < 2 || cluster > fat->lastclust) return false;
      TSK_DADDR_T next = 0;
      if (fatfs_getFAT(fat, cluster, &next) != 0) {
        tsk_error_reset();
        return false;
      }
      if (FATFS_ISEOF(next, fat->mask)) return true;
      cluster = next;
    }
    return false;
  }

  // The directory entry of a FAT file, as the library loads it.
  bool FatEntry(TSK_INUM_T inum, FATXXFS_DENTRY& entry) {
    FATFS_DENTRY raw;
    if (fatfs_dentry_load(reinterpret_cast<FATFS_INFO*>(fs), &raw, inum) != 0) {
      tsk_error_reset();
      return false;
    }
    std::memcpy(&entry, raw.data, sizeof entry);
    return true;
  }
};

DiskImage::DiskImage(std::shared_ptr<State> state) : state_(std::move(state)) {}
DiskImage::~DiskImage() = default;

std::unique_ptr<DiskImage> DiskImage::Open(const std::string& hostPath, int partition, int& code) {
  code = kDriveNotReady;
  std::unique_ptr<ImageBytes> bytes = OpenImageFile(hostPath);
  if (!bytes) return nullptr;
  auto state = std::make_unique<State>();
  state->img = OpenExternal(std::move(bytes));
  if (!state->img) return nullptr;
  if (!state->OpenFileSystem(partition)) {
    // A container (a file named as one): the disk its library unpacks from it.
    const Container container = ContainerNamed(hostPath);
    if (container != Container::kNone) {
      std::unique_ptr<ImageBytes> disk = OpenContainer(hostPath, container);
      auto unpacked = std::make_unique<State>();
      if (disk) unpacked->img = OpenExternal(std::move(disk));
      if (unpacked->img && unpacked->OpenFileSystem(partition)) state = std::move(unpacked);
    }
    if (!state->fs) return nullptr;
  }
  return Ready(std::move(state), code);
}

std::unique_ptr<DiskImage> DiskImage::Open(std::unique_ptr<ImageBytes> bytes, int partition, int& code) {
  code = kDriveNotReady;
  if (!bytes || bytes->Size() <= 0) return nullptr;
  auto state = std::make_unique<State>();
  state->img = OpenExternal(std::move(bytes));
  if (!state->img || !state->OpenFileSystem(partition)) return nullptr;
  return Ready(std::move(state), code);
}

std::unique_ptr<DiskImage> DiskImage::Ready(std::unique_ptr<State> state, int& code) {
  auto image = std::unique_ptr<DiskImage>(new DiskImage(std::shared_ptr<State>(std::move(state))));
  std::vector<MediumEntry> root;
  if (!image->List(image->Root(), root)) {
    code = kSectorNotFound;
    return nullptr;
  }
  code = 0;
  return image;
}

uint64_t DiskImage::Root() const { return state_->fs->root_inum; }

bool DiskImage::Label(std::string& label) {
  label.clear();
  TSK_FS_INFO* fs = state_->fs;
  // The root directory's label entry is the label DOS shows; the boot sector's is a copy that
  // older tools may have left alone.
  if (TSK_FS_DIR* dir = tsk_fs_dir_open_meta(fs, fs->root_inum)) {
    const size_t count = tsk_fs_dir_getsize(dir);
    for (size_t i = 0; i < count && label.empty(); ++i) {
      const TSK_FS_NAME* name = tsk_fs_dir_get_name(dir, i);
      FATXXFS_DENTRY e;
      if (!name || (name->flags & TSK_FS_NAME_FLAG_UNALLOC) || !state_->FatEntry(name->meta_addr, e)) continue;
      if ((e.attrib & 0x0F) == 0x0F || !(e.attrib & attrs::kVolumeId) || e.name[0] == 0xE5 || e.name[0] == 0) continue;
      uint8_t field[11];
      std::memcpy(field, e.name, 8);
      std::memcpy(field + 8, e.ext, 3);
      label = LabelText(field, 11);
    }
    tsk_fs_dir_close(dir);
  }
  tsk_error_reset();
  if (!label.empty()) return true;
  const auto* fat = reinterpret_cast<const FATFS_INFO*>(fs);
  const auto* boot = reinterpret_cast<const FATXXFS_SB*>(fat->boot_sector_buffer);
  // Only a boot sector with the extended signature (0x29) holds a label field at all.
  const bool fat32 = fs->ftype == TSK_FS_TYPE_FAT32;
  const uint8_t signature = fat32 ? boot->a.f32.f6[1] : boot->a.f16.f5[2];
  if (signature == 0x29) label = LabelText(fat32 ? boot->a.f32.vol_lab : boot->a.f16.vol_lab, 11);
  if (label == "NO NAME") label.clear();
  return !label.empty();
}

int64_t DiskImage::FreeBytes() {
  if (state_->freeBytes >= 0) return state_->freeBytes;
  // The library keeps no free-cluster count: the FAT it reads is counted, cluster by cluster.
  auto* fat = reinterpret_cast<FATFS_INFO*>(state_->fs);
  uint64_t free = 0;
  for (TSK_DADDR_T cluster = 2; cluster <= fat->lastclust; ++cluster) {
    TSK_DADDR_T value = 0;
    if (fatfs_getFAT(fat, cluster, &value) != 0) {
      tsk_error_reset();
      break;  // a FAT cut short: what could be counted
    }
    if (value == 0) ++free;
  }
  state_->freeBytes = static_cast<int64_t>(free * fat->csize * fat->ssize);
  return state_->freeBytes;
}

bool DiskImage::List(uint64_t dirInum, std::vector<MediumEntry>& entries) {
  entries.clear();
  TSK_FS_INFO* fs = state_->fs;
  // The library keeps the number past the medium's last entry for its directory of orphan
  // files, and opening that directory walks the whole medium under a lock it takes again when
  // the walk meets that number: a damaged medium whose root is that number (or a directory
  // numbered at or past it) would hang there, so it cannot be read.
  if (dirInum >= TSK_FS_ORPHANDIR_INUM(fs)) return false;
  // A subdirectory whose first cluster lies outside the data area is read by the library as
  // empty, and one whose chain runs on (a loop, a FAT pointing anywhere) is read whole into
  // memory: both are damaged directories, which cannot be read.
  const auto* fat = reinterpret_cast<const FATFS_INFO*>(fs);
  TSK_DADDR_T cluster = 0;
  if (dirInum != fs->root_inum) {
    FATXXFS_DENTRY self;
    if (!state_->FatEntry(dirInum, self)) return false;
    cluster = Le16(self.startclust);
    if (fs->ftype == TSK_FS_TYPE_FAT32) cluster |= static_cast<TSK_DADDR_T>(Le16(self.highclust)) << 16;
  } else if (fs->ftype == TSK_FS_TYPE_FAT32) {
    cluster = FATFS_SECT_2_CLUST(fat, fat->rootsect);
  }
  if ((dirInum != fs->root_inum || fs->ftype == TSK_FS_TYPE_FAT32) && !state_->DirectoryChainFits(cluster))
    return false;
  TSK_FS_DIR* dir = tsk_fs_dir_open_meta(fs, dirInum);
  if (!dir) {
    tsk_error_reset();
    return false;
  }
  const size_t count = tsk_fs_dir_getsize(dir);
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const TSK_FS_NAME* name = tsk_fs_dir_get_name(dir, i);
    if (!name || !name->name || (name->flags & TSK_FS_NAME_FLAG_UNALLOC)) continue;
    // The library's own entries (the boot sector, the FATs, orphan files) are not on the medium.
    if (name->type == TSK_FS_NAME_TYPE_VIRT || name->type == TSK_FS_NAME_TYPE_VIRT_DIR) continue;
    if (std::strcmp(name->name, ".") == 0 || std::strcmp(name->name, "..") == 0) continue;
    MediumEntry out;
    out.id = name->meta_addr;
    FATXXFS_DENTRY e;
    if (!state_->FatEntry(name->meta_addr, e)) continue;
    if ((e.attrib & 0x0F) == 0x0F || (e.attrib & attrs::kVolumeId)) continue;
    if (e.name[0] == 0xE5 || e.name[0] == 0) continue;
    out.name = ShortName(e);
    if (out.name.empty() || out.name == "." || out.name == "..") continue;
    out.longName = FatLongName(*name, e, out.name);
    out.attr = e.attrib & attrs::kAnyFile & ~attrs::kVolumeId;
    out.time = static_cast<int32_t>((static_cast<uint32_t>(Le16(e.wdate)) << 16) | Le16(e.wtime));
    out.size = (out.attr & attrs::kDirectory) ? 0 : Le32(e.size);
    entries.push_back(std::move(out));
  }
  tsk_fs_dir_close(dir);
  tsk_error_reset();
  // A damaged directory may list one name twice: the first one stands, as a lookup finds it.
  std::unordered_set<std::string> seen;
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!seen.insert(DosUpper(entries[i].name)).second) continue;
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  entries.resize(kept);
  return true;
}

namespace {

class ImageFile : public MediumFile {
 public:
  ImageFile(std::shared_ptr<DiskImage::State> image, TSK_FS_FILE* file, int64_t size)
      : MediumFile(size), image_(std::move(image)), file_(file) {}
  ~ImageFile() override { tsk_fs_file_close(file_); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

 private:
  ssize_t ReadAt(int64_t position, char* out, size_t want) override {
    const ssize_t n = tsk_fs_file_read(file_, position, out, want, TSK_FS_FILE_READ_FLAG_NONE);
    if (n <= 0) tsk_error_reset();
    return n;
  }

  std::shared_ptr<DiskImage::State> image_;  // the file system the file is read from
  TSK_FS_FILE* file_;
};

}  // namespace

std::unique_ptr<VolumeFile> DiskImage::OpenFile(uint64_t inum, int& code) {
  TSK_FS_FILE* file = tsk_fs_file_open_meta(state_->fs, nullptr, inum);
  if (!file) {
    tsk_error_reset();
    code = kFileNotFound;
    return nullptr;
  }
  if (!file->meta || file->meta->type != TSK_FS_META_TYPE_REG || file->meta->size < 0) {
    tsk_fs_file_close(file);
    code = kAccessDenied;
    return nullptr;
  }
  code = 0;
  return std::make_unique<ImageFile>(state_, file, file->meta->size);
}
