// Disk and CD images as drives: the catalogue read from an image made by the real tools is the
// catalogue read from the same files in a directory, line by line, apart from what only the
// image knows (its label, free space, stored attributes and dates); the stored entries are
// reported as they are; nothing writes to an image; a changer feeds a folder of images in
// name order; damaged images end in "Drive not ready" or "Sector not found", never in a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "image_fixtures.h"
#include "platform/drives/disk_image.h"
#include "platform/drives/drives.h"
#include "platform/files/data_file.h"
#include "platform/files/dir_search.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/files/scratch_directory.h"
#include "platform/files/text_file.h"
#include "platform/run/clock.h"
#include "platform/run/run_command.h"
#include "platform/run/settings.h"
#include "platform/text/text.h"
#include "scan/read_disks_dialog.h"
#include "scan/volume_identity.h"
#include "scan/volume_scan.h"
#include "scan_support.h"
#include "support/harness.h"
#include "ui/yes_no_menu.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTools[] = {"mkfs.fat", "mcopy", "mattrib", "mdir", "xorriso", "sfdisk", "zip"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The fields of a catalogue line: disk number, attribute, size, stamp, then the rest.
std::vector<std::string> Fields(const std::string& line, std::string& rest) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t end = line.find(' ', at);
    if (end == std::string::npos) break;
    fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  rest = line.substr(at);
  return fields;
}

struct FileStamp {
  int year, month, day, hour, minute, second;
};

int32_t Packed(const FileStamp& t) {
  DateTime dt;
  dt.year = t.year;
  dt.month = t.month;
  dt.day = t.day;
  dt.hour = t.hour;
  dt.minute = t.minute;
  dt.second = t.second;
  return PackDateTime(dt);
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

class ImageDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    for (const char* tool : kTools)
      if (!HaveTools({tool}, missing)) GTEST_SKIP() << "the tool " << missing << " is not installed";
    FreshPlatform();
    NewCatalog();
    MapDrive('O', out.Path().string());
    tree = work / "tree";
    MakeSourceTree(tree);
  }
  void TearDown() override { chdir("/"); }

  // The catalogue file of the volume in drive letter, read the way the dialog reads it.
  std::string Catalogue(char letter) {
    NewCatalog();
    bool ok = false;
    CatalogNode* volume = ScanSource(std::string(1, letter), false, ok);
    EXPECT_TRUE(ok) << "drive " << letter;
    if (!ok) {
      FreeSubtree(volume);
      return std::string();
    }
    if (volume->Name() == ":") volume->name.Set("NOLABEL:");
    label = volume->Name();
    freeBytes = volume->bytes;
    PrefixListingPaths(volume);
    InsertSorted(volume, catalog.root);
    EXPECT_TRUE(WriteCatalogNodes("O:\\IMG.CAT"));
    return out.Read("IMG.CAT");
  }

  // Compares the image's catalogue with the directory's line by line. The volume's line and
  // the listing paths carry the label; stamps and attributes are compared unless the medium
  // keeps its own (a directory's own date, a CD's read-only bit).
  void ExpectSameAsDirectory(char imageLetter, bool iso) {
    MapDrive('D', tree.string());
    const std::string fromDirectory = Catalogue('D');
    const std::string directoryLabel = label;
    const std::string fromImage = Catalogue(imageLetter);
    const std::vector<std::string> a = Lines(fromDirectory), b = Lines(fromImage);
    ASSERT_EQ(a.size(), b.size()) << fromDirectory << "----\n" << fromImage;
    ASSERT_GT(a.size(), 10u);
    for (size_t i = 1; i < a.size(); ++i) {
      std::string restA, restB;
      std::vector<std::string> fa = Fields(a[i], restA), fb = Fields(b[i], restB);
      // A listing line names the volume first: the label differs, the path after it not.
      if (restA.find(directoryLabel) != std::string::npos) restA.replace(restA.find(directoryLabel), directoryLabel.size(), "*");
      if (restB.find(label) != std::string::npos) restB.replace(restB.find(label), label.size(), "*");
      EXPECT_EQ(restA, restB) << "line " << i + 1;
      if (fa.size() != 4 || fb.size() != 4) continue;
      EXPECT_EQ(fa[0], fb[0]) << "disk number, line " << i + 1;
      EXPECT_EQ(fa[2], fb[2]) << "size, line " << i + 1 << ": " << restA;
      const bool directory = fa[1] == "16";
      if (!iso) {
        EXPECT_EQ(fa[1], fb[1]) << "attribute, line " << i + 1 << ": " << restA;
      }
      if (!directory && !iso) {
        EXPECT_EQ(fa[3], fb[3]) << "stamp, line " << i + 1 << ": " << restA;
      }
    }
  }

  TempDir out, work;
  fs::path tree;
  std::string label;
  double freeBytes = 0;
};

TEST_F(ImageDrives, FatImagesGiveTheCatalogueOfTheSameFilesInADirectory) {
  settings.archiveRead = true;
  struct Case {
    int bits;
    const char* label;
  };
  for (const Case& c : {Case{12, "FLOPPY12"}, Case{16, "DISK16"}, Case{32, "DISK32"}}) {
    SCOPED_TRACE("FAT" + std::to_string(c.bits));
    const fs::path image = work / ("fat" + std::to_string(c.bits) + ".img");
    ASSERT_TRUE(MakeFatImage(image, tree, c.bits, c.label));
    MapImageDrive('A', image.string(), 0);
    ExpectSameAsDirectory('A', false);
    EXPECT_EQ(label, std::string(c.label) + ":");
    EXPECT_EQ(freeBytes, static_cast<double>(MtoolsFreeBytes(image)));
    EXPECT_GT(freeBytes, 0);
  }
}

TEST_F(ImageDrives, AnIsoImageGivesTheSameCatalogueWithItsVolumeIdentifierCutToEleven) {
  settings.archiveRead = true;
  const fs::path image = work / "cd.iso";
  ASSERT_TRUE(MakeIsoImage(image, tree, "SHAREWARE_CD_1994"));
  MapImageDrive('E', image.string(), 0);
  ExpectSameAsDirectory('E', true);
  EXPECT_EQ(label, "SHAREWARE_C:");
  EXPECT_EQ(freeBytes, 0);
}

// Archives of today inside an image are read through the image's own file, as in a directory:
// a 7-Zip keeps its directory at its end, so the library seeks about in the image's file; an
// ISO file on a CD is read as it is anywhere.
TEST_F(ImageDrives, ArchivesOfTodayInsideAnImageAreReadAsInTheDirectory) {
  std::string missing;
  if (!HaveTools({"7z"}, missing)) GTEST_SKIP() << "the tool 7z is not installed";
  settings.archiveRead = true;
  ASSERT_TRUE(MakeArchivesOfTodayTree(tree / "TODAY"));
  const fs::path fat = work / "today.img";
  ASSERT_TRUE(MakeFatImage(fat, tree, 16, "TODAY"));
  MapImageDrive('A', fat.string(), 0);
  ExpectSameAsDirectory('A', false);
  const fs::path cd = work / "today.iso";
  ASSERT_TRUE(MakeIsoImage(cd, tree, "TODAY"));
  MapImageDrive('E', cd.string(), 0);
  ExpectSameAsDirectory('E', true);
  for (const char* listing : {"TODAY:\\TODAY\\PACK.7Z\\DOCS", "TODAY:\\TODAY\\PACK.TGZ\\DOCS", "TODAY:\\TODAY\\INNER.ISO"})
    EXPECT_NE(out.Read("IMG.CAT").find(std::string("\n") + listing + "\r\n"), std::string::npos) << listing;
}

TEST_F(ImageDrives, APartitionedDiskImageReadsItsFirstFatPartitionOrTheOneNamed) {
  settings.archiveRead = true;
  const fs::path image = work / "disk.img";
  ASSERT_TRUE(MakePartitionedImage(image, tree, "PART2"));
  MapImageDrive('H', image.string(), 0);
  ExpectSameAsDirectory('H', false);
  EXPECT_EQ(label, "PART2:");
  EXPECT_EQ(freeBytes, static_cast<double>(MtoolsFreeBytes(image, 10240LL * 512)));

  MapImageDrive('H', image.string(), 2);
  ExpectSameAsDirectory('H', false);
  // Partition 1 holds no file system, and there is no third: no diskette in the drive.
  for (int partition : {1, 3}) {
    MapImageDrive('H', image.string(), partition);
    EXPECT_EQ(SelectDrive('H'), kDriveNotReady) << "@" << partition;
  }

  // An entry of the table that starts past the image's end leaves the good partition readable
  // (partitions count in the order of their start); the entry's own partition is not ready.
  const std::string bytes = FileBytes(image);
  const struct {
    const char* what;
    int entry;  // of the table, from 0
    int good;   // the number of the FAT partition then
    int bad;    // the number of the one past the end
  } damaged[] = {
      {"the first entry past the end", 0, 1, 2},
      {"a third entry past the end", 2, 2, 3},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    const fs::path broken = work / "broken.img";
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << bytes;
    // Type 6, starting at sector 1,000,000 of an image of 65,536, 4,096 sectors long.
    WriteBytes(broken, 446 + 16 * d.entry + 4, std::string("\x06", 1));
    WriteBytes(broken, 446 + 16 * d.entry + 8, std::string("\x40\x42\x0F\x00\x00\x10\x00\x00", 8));
    for (int partition : {0, d.good}) {
      MapImageDrive('H', broken.string(), partition);
      ExpectSameAsDirectory('H', false);
      EXPECT_EQ(label, "PART2:") << "@" << partition;
    }
    MapImageDrive('H', broken.string(), d.bad);
    EXPECT_EQ(SelectDrive('H'), kDriveNotReady) << "@" << d.bad;
  }
}

TEST_F(ImageDrives, VhdAndVmdkContainersAreReadThroughTheLibrary) {
  std::string missing;
  if (!HaveTools({"qemu-img"}, missing)) GTEST_SKIP() << "the tool qemu-img is not installed";
  settings.archiveRead = true;
  const fs::path raw = work / "disk16.img";
  ASSERT_TRUE(MakeFatImage(raw, tree, 16, "CONTAINER"));
  struct Case {
    const char* file;
    const char* options;
  };
  for (const Case& c : {Case{"dynamic.vhd", "-O vpc"}, Case{"fixed.vhd", "-O vpc -o subformat=fixed"},
                        Case{"sparse.vmdk", "-O vmdk"}}) {
    SCOPED_TRACE(c.file);
    const fs::path image = work / c.file;
    ASSERT_TRUE(Shell(std::string("qemu-img convert -f raw ") + c.options + " '" + raw.string() + "' '" + image.string() + "'"));
    MapImageDrive('V', image.string(), 0);
    ExpectSameAsDirectory('V', false);
    EXPECT_EQ(label, "CONTAINER:");
  }
  // A damaged container, or a file named as one that is none, is not ready, and the libraries
  // keep nothing of it (the sanitizer build ends in failure on a leak).
  const std::string vhd = FileBytes(work / "dynamic.vhd");
  const std::string vmdk = FileBytes(work / "sparse.vmdk");
  const struct {
    const char* file;
    std::string bytes;
  } damaged[] = {
      {"junk.vhd", std::string(600, 'x')},
      {"cut.vhd", vhd.substr(0, 3000)},
      {"nofooter.vhd", vhd.substr(0, vhd.size() - 512)},
      {"junk.vmdk", "KDMV" + std::string(100000, '\x01')},
      {"cut.vmdk", vmdk.substr(0, 2048)},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.file);
    const fs::path image = work / d.file;
    std::ofstream(image, std::ios::binary) << d.bytes;
    MapImageDrive('V', image.string(), 0);
    ChangeDirectory("V:\\");
    EXPECT_EQ(IoResult(), kDriveNotReady);
    EXPECT_EQ(FileBytes(image), d.bytes) << "never written";
  }
}

// A ZIP of a diskette image (.IMZ) reads as the image it holds: its one file, or the first one
// named as an image; a ZIP without one, a damaged one, or one whose image would unpack to more
// than any diskette holds by far is not ready.
TEST_F(ImageDrives, AZippedDisketteImageReadsAsTheImageItHolds) {
  settings.archiveRead = true;
  const fs::path image = work / "DISK.IMA";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "ZIPPED"));
  std::ofstream(work / "README.TXT") << "what the diskette holds\n";
  const fs::path huge = work / "HUGE.IMA";
  ASSERT_TRUE(Shell("truncate -s 80M " + ("'" + huge.string() + "'")));
  auto zipOf = [&](const std::string& name, const std::string& files, const std::string& options = "") {
    const fs::path zip = work / name;
    fs::remove(zip);
    EXPECT_TRUE(Shell("cd '" + work.Path().string() + "' && zip -q " + options + " '" + zip.string() + "' " + files));
    return zip;
  };
  struct Case {
    const char* what;
    fs::path zip;
    bool read;
  };
  const std::string good = FileBytes(zipOf("one.imz", "DISK.IMA"));
  std::string cut = good.substr(0, good.size() / 2);
  std::ofstream(work / "cut.imz", std::ios::binary) << cut;
  const Case cases[] = {
      {"its one file", zipOf("one.imz", "DISK.IMA"), true},
      {"one file under another name", [&] {
         fs::copy_file(image, work / "FLOPPY.BIN.OLD", fs::copy_options::overwrite_existing);
         return zipOf("other.imz", "FLOPPY.BIN.OLD");
       }(), true},
      {"the image among other files", zipOf("many.IMZ", "README.TXT DISK.IMA"), true},
      {"no image among several files", zipOf("none.imz", "README.TXT FLOPPY.BIN.OLD"), false},
      {"no diskette inside", zipOf("text.imz", "README.TXT"), false},
      {"cut in the middle", work / "cut.imz", false},
      {"more than a diskette", zipOf("huge.imz", "HUGE.IMA"), false},
      {"encrypted", zipOf("locked.imz", "DISK.IMA", "-P secret"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = FileBytes(c.zip);
    MapImageDrive('A', c.zip.string(), 0);
    if (c.read) {
      ExpectSameAsDirectory('A', false);
      EXPECT_EQ(label, "ZIPPED:");
    } else {
      ChangeDirectory("A:\\");
      EXPECT_EQ(IoResult(), kDriveNotReady);
    }
    EXPECT_EQ(FileBytes(c.zip), before) << "never written";
  }
}

// The bytes of an image kept in memory (a diskette image another format unpacked) read as the
// image file itself; what is no file system in memory is not ready, as such a file is.
TEST_F(ImageDrives, AnImageHeldInMemoryReadsAsTheImageFile) {
  class Memory : public ImageBytes {
   public:
    explicit Memory(std::string bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    ssize_t ReadAt(int64_t offset, char* buffer, size_t length) override {
      const size_t n = std::min(length, bytes_.size() - static_cast<size_t>(offset));
      std::copy_n(bytes_.data() + offset, n, buffer);
      return static_cast<ssize_t>(n);
    }

   private:
    std::string bytes_;
  };
  const fs::path image = work / "mem.img";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "INMEMORY"));
  int code = -1;
  std::unique_ptr<DiskImage> file = DiskImage::Open(image.string(), 0, code);
  ASSERT_TRUE(file);
  std::unique_ptr<DiskImage> memory = DiskImage::Open(std::make_unique<Memory>(FileBytes(image)), 0, code);
  ASSERT_TRUE(memory);
  EXPECT_EQ(code, 0);
  std::string a, b;
  EXPECT_TRUE(file->Label(a));
  EXPECT_TRUE(memory->Label(b));
  EXPECT_EQ(a, "INMEMORY");
  EXPECT_EQ(b, a);
  EXPECT_EQ(memory->FreeBytes(), file->FreeBytes());
  // Every directory of the two, entry by entry.
  std::function<void(uint64_t, uint64_t, const std::string&)> compare = [&](uint64_t x, uint64_t y,
                                                                            const std::string& path) {
    std::vector<MediumEntry> fromFile, fromMemory;
    ASSERT_TRUE(file->List(x, fromFile)) << path;
    ASSERT_TRUE(memory->List(y, fromMemory)) << path;
    ASSERT_EQ(fromFile.size(), fromMemory.size()) << path;
    for (size_t i = 0; i < fromFile.size(); ++i) {
      const MediumEntry& e = fromFile[i];
      const MediumEntry& m = fromMemory[i];
      EXPECT_EQ(m.name, e.name) << path;
      EXPECT_EQ(m.attr, e.attr) << path << e.name;
      EXPECT_EQ(m.time, e.time) << path << e.name;
      EXPECT_EQ(m.size, e.size) << path << e.name;
      if (e.attr & attrs::kDirectory) compare(e.id, m.id, path + e.name + "\\");
    }
  };
  compare(file->Root(), memory->Root(), "\\");
  // A file opened keeps the bytes it is read from after the image is gone.
  std::vector<MediumEntry> root;
  ASSERT_TRUE(memory->List(memory->Root(), root));
  const auto readme = std::find_if(root.begin(), root.end(), [](const MediumEntry& e) { return e.name == "README.TXT"; });
  ASSERT_NE(readme, root.end());
  std::unique_ptr<VolumeFile> text = memory->OpenFile(readme->id, code);
  ASSERT_TRUE(text);
  memory.reset();
  char buffer[64] = {};
  size_t got = 0;
  EXPECT_EQ(text->Read(buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(buffer, got), "Read me first.\r\nSecond line.\r\n");
  for (const char* bytes : {"not a diskette", ""}) {
    EXPECT_FALSE(DiskImage::Open(std::make_unique<Memory>(bytes), 0, code)) << bytes;
    EXPECT_EQ(code, kDriveNotReady) << bytes;
  }
}

TEST_F(ImageDrives, TheDirectorySearchReportsTheStoredNamesBitsAndDatesWhateverTheTimeZone) {
  const fs::path image = work / "a.img";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "STORED", true));
  const fs::path cd = work / "cd.iso";
  ASSERT_TRUE(MakeIsoImage(cd, tree, "STORED_CD"));
  MapImageDrive('A', image.string(), 0);
  MapImageDrive('E', cd.string(), 0);
  // The stamps were stored in this zone (mtools) and in universal time (the CD): read in
  // another, they stay as stored.
  const char* zone = std::getenv("TZ");
  const std::string savedZone = zone ? zone : "";
  setenv("TZ", "America/New_York", 1);
  tzset();
  struct Case {
    std::string pattern;
    uint8_t mask;
    std::string name;
    uint8_t attr;
    int64_t size;  // -1: not checked
  };
  const Case cases[] = {
      {"A:\\README.TXT", attrs::kAnyFile, "README.TXT", 0x20, 30},
      {"A:\\DOCS\\LETTER.DOC", attrs::kAnyFile, "LETTER.DOC", 0x21, 2048},
      {"A:\\HIDDEN.SYS", attrs::kAnyFile, "HIDDEN.SYS", 0x22, 6},
      // The 8.3 name the tool stored beside the long one, not an alias of our own.
      {"A:\\LONGFI*.TXT", attrs::kAnyFile, "LONGFI~1.TXT", 0x20, 4},
      {"E:\\GAMES\\PACK.ZIP", attrs::kAnyFile, "PACK.ZIP", 0x01, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    DirSearch search;
    SearchRec rec;
    ASSERT_TRUE(search.FindFirst(c.pattern, c.mask, rec)) << search.DosError();
    EXPECT_EQ(rec.name, c.name);
    EXPECT_EQ(rec.attr, c.attr);
    if (c.size >= 0) {
      EXPECT_EQ(rec.size, c.size);
    }
  }
  DirSearch search;
  SearchRec rec;
  EXPECT_FALSE(search.FindFirst("A:\\HIDDEN.SYS", attrs::kArchive, rec)) << "hidden only when asked for";
  EXPECT_FALSE(search.FindFirst("A:\\*.*", attrs::kVolumeId, rec)) << "the label is no entry";
  ASSERT_TRUE(search.FindFirst("A:\\DOCS\\*.*", attrs::kDirectory, rec));
  EXPECT_EQ(rec.name, ".");

  ASSERT_TRUE(search.FindFirst("A:\\README.TXT", attrs::kAnyFile, rec));
  EXPECT_EQ(rec.time, Packed({1994, 3, 15, 12, 34, 56}));
  ASSERT_TRUE(search.FindFirst("E:\\GAMES\\ONE.TXT", attrs::kAnyFile, rec));
  // The CD stores universal time: the file's local time of set-up as the zone of the set-up had it.
  struct stat st {};
  ASSERT_EQ(stat((tree / "GAMES" / "ONE.TXT").c_str(), &st), 0);
  std::tm utc {};
  gmtime_r(&st.st_mtime, &utc);
  EXPECT_EQ(rec.time, Packed({utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec}));
  if (zone) setenv("TZ", savedZone.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(ImageDrives, TheLabelIsTheRootDirectoryEntryElseTheBootSectors) {
  const fs::path image = work / "l.img";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "ROOTLBL"));
  // The boot sector's copy says otherwise: the root directory's entry is the label.
  WriteBytes(image, 43, "BOOTCOPY   ");
  MapImageDrive('A', image.string(), 0);
  std::string text;
  EXPECT_TRUE(ReadDriveLabel('A', text));
  EXPECT_EQ(text, "ROOTLBL");
  // The entry erased (as DOS erases it): the boot sector's label shows.
  const long entry = FindEntry(image, "ROOTLBL    ");
  ASSERT_GT(entry, 0);
  WriteBytes(image, entry, "\xE5");
  MapImageDrive('A', image.string(), 0);
  EXPECT_TRUE(ReadDriveLabel('A', text));
  EXPECT_EQ(text, "BOOTCOPY");
  WriteBytes(image, 43, "NO NAME    ");
  MapImageDrive('A', image.string(), 0);
  EXPECT_FALSE(ReadDriveLabel('A', text));
}

TEST_F(ImageDrives, AnImagesLabelKeepsToWhatATypedLabelMayHold) {
  // Whatever bytes the label entry (and the boot sector's copy) hold, the label read is one a
  // user could have typed.
  const fs::path image = work / "h.img";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "ROOTLBL"));
  const long entry = FindEntry(image, "ROOTLBL    ");
  ASSERT_GT(entry, 0);
  WriteBytes(image, entry, "A:B\\C:\x7F..\\X");
  WriteBytes(image, 43, "A:B\\C:\x7F..\\X");  // and the boot sector's copy
  MapImageDrive('A', image.string(), 0);
  std::string text;
  EXPECT_TRUE(ReadDriveLabel('A', text));
  EXPECT_EQ(text, "A_B_C_____X");
}

TEST_F(ImageDrives, FilesOfAnImageAreReadAndNothingWritesToIt) {
  const fs::path image = work / "ro.img";
  ASSERT_TRUE(MakeFatImage(image, tree, 12, "READONLY"));
  const std::string before = FileBytes(image);
  struct stat st0 {};
  ASSERT_EQ(stat(image.c_str(), &st0), 0);
  MapImageDrive('A', image.string(), 0);

  TextFile text;
  text.Assign("A:\\README.TXT");
  text.Reset();
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(text.ReadLine(80), "Read me first.");
  EXPECT_EQ(text.ReadLine(80), "Second line.");
  EXPECT_TRUE(text.Eof());
  text.Close();
  DataFile data;
  data.Assign("A:\\DOCS\\LETTER.DOC");
  data.ResetReadOnly();
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(data.FileSize(), 2048);
  data.Seek(2040);
  char tail[16] = {};
  EXPECT_EQ(data.BlockRead(tail, sizeof tail), 8u);
  EXPECT_EQ(std::string(tail, 8), "LLLLLLLL");
  data.Close();
  EXPECT_EQ(IoResult(), 0);
  EXPECT_TRUE(FileExists("A:\\GAMES\\PACK.ZIP"));
  EXPECT_FALSE(FileExists("A:\\GAMES"));

  // Every way of writing: write-protected.
  struct Write {
    const char* what;
    std::function<void()> run;
  };
  const Write writes[] = {
      {"label", [] { WriteDriveLabel('A', "NEWLABEL"); }},
      {"catalogue file", [] {
         TextFile f;
         f.Assign("A:\\DVLOG.CAT");
         f.Rewrite();
       }},
      {"append", [] {
         TextFile f;
         f.Assign("A:\\README.TXT");
         f.Append();
       }},
      {"data file", [] {
         DataFile f;
         f.Assign("A:\\README.TXT");
         f.Reset();
       }},
      {"erase", [] { EraseFile("A:\\README.TXT"); }},
      {"Kill", [] { EraseNamedFile("A:\\DOCS\\LETTER.DOC"); }},
      {"rename", [] { RenameFile("A:\\README.TXT", "A:\\README.OLD"); }},
      {"scratch directory", [] {
         ScratchDirectory scratch;
         scratch.Create("A:\\GAMES");
       }},
  };
  for (const Write& w : writes) {
    w.run();
    EXPECT_EQ(IoResult(), kWriteProtected) << w.what;
  }
  NewCatalog();
  MakeVolume("WORK:", 1, {{"", {"README.TXT"}}}, true);
  const CatalogWriteResult saved = SaveCatalogFile("A:\\DVLOG.CAT");
  EXPECT_FALSE(saved.written);
  EXPECT_EQ(saved.ioCode, kWriteProtected) << "the Write command's box says the disk is write-protected";
  DiscardIoResult();
  EXPECT_EQ(FileBytes(image), before) << "the image is never written";
  struct stat st1 {};
  ASSERT_EQ(stat(image.c_str(), &st1), 0);
  EXPECT_EQ(st1.st_mtim.tv_sec, st0.st_mtim.tv_sec);
  EXPECT_EQ(st1.st_mtim.tv_nsec, st0.st_mtim.tv_nsec);

  // A catalogue kept on a CD or a diskette is read from the image.
  ASSERT_TRUE(WriteCatalogNodes("O:\\KEPT.CAT"));
  const std::string kept = out.Read("KEPT.CAT");
  ASSERT_TRUE(Shell("mcopy -i '" + image.string() + "' '" + (out / "KEPT.CAT").string() + "' ::KEPT.CAT"));
  MapImageDrive('A', image.string(), 0);
  NewCatalog();
  EXPECT_TRUE(ReadCatalogNodes("A:\\KEPT.CAT"));
  ASSERT_NE(FindChild("WORK:", catalog.root), nullptr);
  EXPECT_EQ(EntryNames(FindChild("WORK:", catalog.root)->child), (std::vector<std::string>{"README.TXT"}));

  // A host program given a file of the image (the viewer, an archive's utility) reads a copy,
  // made in a directory of the program's own inside the scratch-pad directory (never the
  // system's temporary directory), which is gone when the program ends.
  TempDir temporary;
  const char* oldTemporary = std::getenv("TMPDIR");
  const std::string keptTemporary = oldTemporary ? oldTemporary : "";
  setenv("TMPDIR", temporary.Path().c_str(), 1);
  settings.scratchPath = "O:\\PAD";
  fs::create_directories(out / "PAD");
  CommandLine show{"sh", {"-c", "cat \"$0\"; echo \"$0\"", "A:\\README.TXT"}, "O:\\SHOWN.TXT"};
  EXPECT_EQ(RunCommand(show, {false, false, true}), 0);
  if (oldTemporary) setenv("TMPDIR", keptTemporary.c_str(), 1);
  else unsetenv("TMPDIR");
  const std::string shown = out.Read("SHOWN.TXT");
  ASSERT_EQ(shown.rfind("Read me first.\r\nSecond line.\r\n", 0), 0u) << shown;
  const std::string copy = shown.substr(shown.find("line.\r\n") + 7, shown.size() - shown.find("line.\r\n") - 8);
  EXPECT_EQ(fs::path(copy).filename(), "README.TXT");
  EXPECT_EQ(fs::path(copy).parent_path().parent_path().parent_path(), out / "PAD") << copy;
  EXPECT_FALSE(fs::exists(copy)) << copy;
  EXPECT_TRUE(fs::is_empty(out / "PAD")) << "the private directory is gone";
  EXPECT_TRUE(fs::is_empty(temporary.Path()));

  // The current directory of an image drive moves inside the image.
  ChangeDirectory("A:\\DOCS\\OLD");
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(CurrentDirectory('A'), "A:\\DOCS\\OLD");
  ChangeDirectory("A:\\README.TXT");
  EXPECT_EQ(IoResult(), kPathNotFound);
}

TEST_F(ImageDrives, AChangerFeedsItsImagesInNameOrderAndIsThenEmpty) {
  const fs::path stack = work / "stack";
  fs::create_directories(stack);
  for (const std::string name : {"disk10.img", "DISK2.IMG", "disk1.ima"})
    ASSERT_TRUE(MakeFatImage(stack / name, tree, 12, "D" + name.substr(4, name.find('.') - 4)));
  std::ofstream(stack / "README.TXT") << "not an image";
  MapChangerDrive('A', stack.string());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"disk1.ima", "D1"}, {"DISK2.IMG", "D2"}, {"disk10.img", "D10"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    ChangerSlot slot;
    ASSERT_TRUE(DriveChangerSlot('A', slot));
    EXPECT_EQ(slot.image, expected[i].first);
    EXPECT_EQ(slot.number, i + 1);
    EXPECT_EQ(slot.count, 3u);
    std::string text;
    EXPECT_TRUE(ReadDriveLabel('A', text));
    EXPECT_EQ(text, expected[i].second);
    ChangerInsertNext('A');
  }
  ChangerSlot slot;
  ASSERT_TRUE(DriveChangerSlot('A', slot));
  EXPECT_EQ(slot.number, 0u);
  EXPECT_EQ(SelectDrive('A'), kDriveNotReady);
  ChangeDirectory("A:\\");
  EXPECT_EQ(IoResult(), kDriveNotReady);
  EXPECT_FALSE(DriveChangerSlot('C', slot)) << "a directory drive holds no images";

  // An image file replaced under its name is another diskette put in the drive; one taken
  // away leaves the drive empty.
  const fs::path single = work / "single.img";
  ASSERT_TRUE(MakeFatImage(single, tree, 12, "FIRST"));
  MapImageDrive('B', single.string(), 0);
  std::string text;
  EXPECT_TRUE(ReadDriveLabel('B', text));
  EXPECT_EQ(text, "FIRST");
  ChangerInsertNext('B');  // a single image stays in its drive
  ASSERT_TRUE(MakeFatImage(work / "second.img", tree, 12, "SECOND"));
  fs::rename(work / "second.img", single);
  EXPECT_TRUE(ReadDriveLabel('B', text));
  EXPECT_EQ(text, "SECOND");
  fs::remove(single);
  EXPECT_EQ(SelectDrive('B'), kDriveNotReady);
}

// A 1.44 MB diskette: FAT12, one reserved sector, two FATs of nine sectors, the root
// directory at sector 19, the first cluster (2) at sector 33.
void SetFat12(const fs::path& image, unsigned cluster, unsigned value) {
  for (long fat : {512L, 512L + 9 * 512}) {
    const long at = fat + static_cast<long>(cluster * 3 / 2);
    std::string pair = ReadBytes(image, at, 2);
    unsigned word = static_cast<uint8_t>(pair[0]) | (static_cast<uint8_t>(pair[1]) << 8);
    word = cluster & 1 ? (word & 0x000F) | (value << 4) : (word & 0xF000) | value;
    pair[0] = static_cast<char>(word & 0xFF);
    pair[1] = static_cast<char>(word >> 8);
    WriteBytes(image, at, pair);
  }
}

TEST_F(ImageDrives, DamagedImagesAreNotReadyOrLoseTheirDamagedPartsButNeverHang) {
  const fs::path good = work / "good.img";
  ASSERT_TRUE(MakeFatImage(good, tree, 12, "GOOD"));
  const std::string bytes = FileBytes(good);
  auto variant = [&](const std::string& name, const std::function<void(const fs::path&)>& damage) {
    const fs::path image = work / name;
    std::ofstream(image, std::ios::binary) << bytes;
    damage(image);
    return image;
  };
  auto firstCluster = [&](const fs::path& image, const std::string& name11) {
    const long entry = FindEntry(image, name11);
    EXPECT_GT(entry, 0) << name11;
    const std::string c = ReadBytes(image, entry + 26, 2);
    return static_cast<unsigned>(static_cast<uint8_t>(c[0]) | (static_cast<uint8_t>(c[1]) << 8));
  };
  struct Case {
    std::string what;
    fs::path image;
    int code;              // what entering the drive gives
    std::string dropped;   // a damaged entry of the root that is not catalogued
    std::string unlisted;  // a damaged directory that is catalogued but cannot be listed
  };
  const Case cases[] = {
      {"not an image", variant("text.img", [](const fs::path& p) { std::ofstream(p) << "just some text\n"; }), kDriveNotReady, "", ""},
      {"empty file", variant("empty.img", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }), kDriveNotReady, "", ""},
      {"zeroed boot sector", variant("zero.img", [](const fs::path& p) { WriteBytes(p, 0, std::string(512, '\0')); }),
       kDriveNotReady, "", ""},
      {"truncated before the root directory",
       variant("short.img", [](const fs::path& p) { fs::resize_file(p, 19 * 512 + 100); }), kSectorNotFound, "", ""},
      {"truncated in the data area", variant("cut.img", [](const fs::path& p) { fs::resize_file(p, 40 * 512); }), 0, "",
       "\\DOCS\\OLD"},
      {"directory cluster pointing at itself", variant("loop.img", [&](const fs::path& p) {
         SetFat12(p, firstCluster(p, "DOCS       "), firstCluster(p, "DOCS       "));
       }), 0, "", "\\DOCS"},
      {"directory beyond the image", variant("far.img", [&](const fs::path& p) {
         WriteBytes(p, FindEntry(p, "GAMES      ") + 26, std::string("\xF0\x0F", 2));
       }), 0, "GAMES", ""},
      {"subdirectory that is its own parent", variant("self.img", [&](const fs::path& p) {
         const unsigned docs = firstCluster(p, "DOCS       ");
         const long old = FindEntry(p, "OLD        ");
         WriteBytes(p, old + 26, std::string{static_cast<char>(docs & 0xFF), static_cast<char>(docs >> 8)});
       }), 0, "", "\\DOCS\\OLD\\OLD"},
  };
  settings.archiveRead = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = FileBytes(c.image);
    MapImageDrive('A', c.image.string(), 0);
    ChangeDirectory("A:\\");
    const int code = IoResult();
    EXPECT_EQ(code, c.code);
    if (code == 0) {
      NewCatalog();
      bool ok = false;
      CatalogNode* volume = ScanSource("A", false, ok);
      EXPECT_TRUE(ok);
      // What is whole is catalogued; the library leaves out an entry it finds damaged.
      const std::vector<std::string> root = EntryNames(ListingOf(volume, ""));
      EXPECT_NE(std::find(root.begin(), root.end(), "README.TXT"), root.end());
      EXPECT_EQ(std::find(root.begin(), root.end(), "DOCS") == root.end(), c.dropped == "DOCS");
      if (!c.dropped.empty()) {
        EXPECT_EQ(std::find(root.begin(), root.end(), c.dropped), root.end());
      }
      EXPECT_EQ(unlistedDirectories.first, c.unlisted);
      FreeSubtree(volume);
    } else {
      // The dialog's read: the box, one key, nothing catalogued.
      Keys().Add(0x1C0D);
      bool ok = true;
      CatalogNode* volume = ScanSource("A", false, ok);
      EXPECT_FALSE(ok);
      FreeSubtree(volume);
    }
    DiscardIoResult();
    EXPECT_EQ(FileBytes(c.image), before) << "never written";
  }
}

// A CD whose records leave its root at the number the library keeps for its directory of
// orphan files: opening that directory walks the medium under a lock it then takes again, so
// the read hung for ever. Found by the fuzz target; the image is one of its seeds.
TEST_F(ImageDrives, ACdWhoseRootIsTheLibrarysOrphanDirectoryIsNotReadNorHangs) {
  const fs::path image =
      fs::path(DORVANE_SOURCE_DIR) / "tests/fuzz/seeds/fuzz_disk_images/cd-root-numbered-last.iso";
  ASSERT_TRUE(fs::exists(image));
  const std::string before = FileBytes(image);
  MapImageDrive('A', image.string(), 0);
  ChangeDirectory("A:\\");
  EXPECT_EQ(IoResult(), kSectorNotFound);
  DiscardIoResult();
  EXPECT_EQ(FileBytes(image), before);
}

}  // namespace

namespace {

// The read-disks dialog over a changer of three diskettes under automatic numbering: each
// Enter catalogues the image in the drive and puts the next one in; the frame's free row above
// the prompt says which image is in the drive; after the last one the drive is empty.
TEST_F(ImageDrives, TheDialogReadsAChangerOneImageAnEnterAndShowsWhichIsIn) {
  BuildYesNoMenu();
  BuildScanMenus();
  const fs::path stack = work / "stack";
  fs::create_directories(stack);
  for (const std::string name : {"DISK0001.IMG", "DISK0002.IMG", "DISK0003.IMG"})
    ASSERT_TRUE(MakeFatImage(stack / name, tree, 12, "VOL" + name.substr(7, 1)));
  MapChangerDrive('A', stack.string());
  currentDrive = "A";
  settings.numberingMethod = kNumberingAuto;
  settings.nextDiskNumber = 1;
  settings.archiveRead = true;

  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(17, 12, 50), PadRight("DISK0001.IMG, 1 of 3", 50));
  // Every other text stands where it always does.
  EXPECT_EQ(ScreenText(17, 13, 46), "Press <ENTER> To Begin Reading Source Diskette");
  EXPECT_EQ(ScreenText(11, 7, 17), "  Catalog file  :");
  EXPECT_EQ(ScreenText(20, 15, 18), "           Method:");
  EXPECT_EQ(ScreenText(39, 15, 3), "AUT");
  EXPECT_EQ(ScreenText(11, 11, 57), "   To Assign A Number To The Disk Just Begin Typing It.  ");

  Keys().Add(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(17, 12, 20), "DISK0002.IMG, 2 of 3");
  EXPECT_EQ(ScreenText(29, 8, 12), PadRight("VOL1", 12));
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEnter);
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(17, 12, 34), "No image in the drive, 3 of 3 read");
  std::vector<std::pair<std::string, int>> volumes;
  for (CatalogNode* v = catalog.root->child; v; v = v->next) volumes.emplace_back(v->Name(), v->diskNumber);
  EXPECT_EQ(volumes, (std::vector<std::pair<std::string, int>>{{"VOL1:", 1}, {"VOL2:", 2}, {"VOL3:", 3}}));
  EXPECT_EQ(EntryNames(ListingOf(FindChild("VOL3:", catalog.root), "VOL3:\\GAMES\\PACK.ZIP")),
            (std::vector<std::string>{"ONE.TXT", "TWO.DAT"}))
      << "the archive inside the image";

  // The empty drive is not ready, as a drive without a diskette; the dialog goes on.
  Keys().Add(keys::kEnter);
  Keys().Add(keys::kEnter);  // the box's key
  EXPECT_THROW(ReadDisksDialog(), KeysExhausted);
  EXPECT_EQ(ScreenText(29, 8, 12), PadRight("<no label>", 12));
  EXPECT_EQ(settings.nextDiskNumber, 5);
  int count = 0;
  for (CatalogNode* v = catalog.root->child; v; v = v->next) ++count;
  EXPECT_EQ(count, 3);
}

}  // namespace
