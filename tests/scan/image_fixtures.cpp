/*
 * Drives external tools through the shell to make directory trees, archives and disk images, and
 * reads or patches the bytes of the results. A source tree has to exist before an image is made
 * from it. For the FAT images the file system is formatted first, then filled with mcopy, and
 * attributes are set last with mattrib. Steps are chained so that the first failure keeps the
 * later ones from running and comes back as false. Output of the tools is discarded, except where
 * the free space is read from it.
 */
#include "image_fixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// The quotes keep a path with blanks, such as that of "Long File Name.txt", one word for the
// shell.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// Binary mode keeps the "\r\n" in the texts as given, so the sizes are the same on every platform.
void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

bool HaveTools(std::initializer_list<const char*> tools, std::string& missing) {
  for (const char* tool : tools) {
    if (!Shell(std::string("command -v ") + tool + " >/dev/null 2>&1")) {
      // The search ends at the first tool not found, and missing is left untouched when all are
      // there.
      missing = tool;
      return false;
    }
  }
  return true;
}

bool Shell(const std::string& command) {
  // mtools refuses images whose geometry it does not know unless told not to check.
  const std::string line = "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 " + command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

void MakeSourceTree(const fs::path& root) {
  Write(root / "README.TXT", "Read me first.\r\nSecond line.\r\n");
  Write(root / "DOCS" / "LETTER.DOC", std::string(2048, 'L'));
  Write(root / "DOCS" / "OLD" / "NOTES.TXT", "notes");
  Write(root / "GAMES" / "ONE.TXT", "1");
  Write(root / "GAMES" / "TWO.DAT", std::string(300, 'x'));
  fs::create_directories(root / "EMPTY");
  // Times are set after the contents are written, as writing renews them. The seconds are all even
  // because FAT stores write times in steps of two seconds, and an odd one would come back changed
  // from an image.
  SetLocalTime(root / "README.TXT", 1994, 3, 15, 12, 34, 56);
  SetLocalTime(root / "DOCS" / "LETTER.DOC", 1991, 11, 2, 8, 0, 10);
  SetLocalTime(root / "DOCS" / "OLD" / "NOTES.TXT", 1980, 1, 1, 0, 0, 0);
  SetLocalTime(root / "GAMES" / "ONE.TXT", 2003, 7, 4, 23, 59, 58);
  SetLocalTime(root / "GAMES" / "TWO.DAT", 2020, 2, 29, 6, 30, 0);
  // Packed only after both members have their dates, since zip records them in the archive.
  Shell("cd " + Quote(root / "GAMES") + " && zip -q -X PACK.ZIP ONE.TXT TWO.DAT");
  SetLocalTime(root / "GAMES" / "PACK.ZIP", 2001, 9, 9, 1, 46, 40);
  // With perm_options::remove just this bit is taken away; without it the call would replace the
  // whole mode.
  fs::permissions(root / "DOCS" / "LETTER.DOC", fs::perms::owner_write, fs::perm_options::remove);
}

bool MakeArchivesOfTodayTree(const fs::path& root) {
  Write(root / "DOCS" / "GUIDE.TXT", std::string(5000, 'g'));
  Write(root / "README.TXT", "Read me first.\r\n");
  SetLocalTime(root / "DOCS" / "GUIDE.TXT", 1994, 3, 15, 12, 34, 56);
  SetLocalTime(root / "README.TXT", 2003, 7, 4, 23, 59, 58);
  // Each tool runs inside root, so the members are stored under relative names such as
  // DOCS/GUIDE.TXT.
  const bool made = Shell("cd " + Quote(root) + " && 7z a -bd PACK.7Z DOCS README.TXT") &&
                    Shell("cd " + Quote(root) + " && tar -czf PACK.TGZ DOCS README.TXT") &&
                    Shell("xorriso -as mkisofs -quiet -R -o " + Quote(root / "INNER.ISO") + " " + Quote(root / "DOCS"));
  // The dates are set even after a failed step, when some of the archives may not exist.
  for (const char* archive : {"PACK.7Z", "PACK.TGZ", "INNER.ISO"})
    if (fs::exists(root / archive)) SetLocalTime(root / archive, 2001, 9, 9, 1, 46, 40);
  return made;
}

namespace {

// The tree's files into the image (or the partition at offset), keeping their times; the
// read-only file keeps its bit, and what only an image holds goes in besides.
bool FillFat(const fs::path& image, long long offset, const fs::path& tree, bool extras) {
  // mtools takes "@@" and a number of bytes after the image name as the start of the file system;
  // offset 0 means the image has no partition table.
  const std::string target = Quote(image) + (offset ? "@@" + std::to_string(offset) : "");
  bool ok = true;
  for (const auto& entry : fs::directory_iterator(tree))
    ok = ok && Shell("mcopy -s -m -i " + target + " " + Quote(entry.path()) + " ::");
  ok = ok && Shell("mattrib -i " + target + " +r ::DOCS/LETTER.DOC");
  if (!extras) return ok;
  // The extra files are prepared in a folder beside the tree, not in it, so a directory drive on
  // the same tree does not show them.
  const fs::path extra = tree.parent_path() / (tree.filename().string() + ".extra");
  Write(extra / "HIDDEN.SYS", "hidden");
  Write(extra / "Long File Name.txt", "long");
  SetLocalTime(extra / "HIDDEN.SYS", 1999, 12, 31, 23, 59, 58);
  ok = ok && Shell("mcopy -m -i " + target + " " + Quote(extra / "HIDDEN.SYS") + " " + Quote(extra / "Long File Name.txt") + " ::");
  ok = ok && Shell("mattrib -i " + target + " +h ::HIDDEN.SYS");
  return ok;
}

}  // namespace

bool MakeFatImage(const fs::path& image, const fs::path& tree, int fatBits, const std::string& label, bool extras) {
  // mkfs.fat with -C creates the image itself and refuses a file that already exists.
  fs::remove(image);
  const std::string kib = fatBits == 12 ? "1440" : fatBits == 16 ? "20480" : "40960";
  // FAT32 needs at least 65525 clusters. One sector per cluster gives about 81920 on 40960 KiB,
  // where larger clusters would fall short. For FAT12 the type is left to mkfs.fat, which picks it
  // for the 1440 KiB of a diskette.
  const std::string type = fatBits == 12 ? "" : " -F " + std::to_string(fatBits) + (fatBits == 32 ? " -s 1" : "");
  return Shell("mkfs.fat -C" + type + " -n " + label + " " + Quote(image) + " " + kib) && FillFat(image, 0, tree, extras);
}

bool MakeIsoImage(const fs::path& image, const fs::path& tree, const std::string& label) {
  fs::remove(image);
  // Recorded in universal time, as the tests read the stored dates back whatever the zone.
  return Shell("TZ=UTC xorriso -as mkisofs -quiet -V " + label + " -o " + Quote(image) + " " + Quote(tree));
}

bool MakePartitionedImage(const fs::path& image, const fs::path& tree, const std::string& label) {
  fs::remove(image);
  // Partition 1 covers sectors 2048 to 10239, so this is the first sector after it. The 32 MiB
  // image leaves 27648 KiB from here on, enough for the 20480 KiB file system.
  constexpr long long kStart = 10240;  // sector of partition 2
  bool ok = Shell("truncate -s 32M " + Quote(image)) &&
            Shell("printf 'start=2048, size=8192, type=83\\nstart=10240, type=6\\n' | sfdisk -q " + Quote(image)) &&
            Shell("mkfs.fat -F 16 -n " + label + " --offset " + std::to_string(kStart) + " " + Quote(image) + " 20480");
  // mkfs.fat takes its offset in sectors but mtools in bytes: 10240 * 512 = 5242880.
  return ok && FillFat(image, kStart * 512, tree, false);
}

long long MtoolsFreeBytes(const fs::path& image, long long offsetBytes) {
  const fs::path out = image.string() + ".mdir";
  const std::string target = Quote(image) + (offsetBytes ? "@@" + std::to_string(offsetBytes) : "");
  // Called directly, because Shell would throw away the output that is to be parsed.
  std::system(("MTOOLS_SKIP_CHECK=1 mdir -i " + target + " :: >" + Quote(out) + " 2>/dev/null").c_str());
  std::ifstream in(out);
  std::string line;
  long long free = -1;
  while (std::getline(in, line)) {
    const size_t at = line.find(" bytes free");
    if (at == std::string::npos) continue;
    // mdir groups the digits with blanks, so they are collected one by one: "1 457 664 bytes free"
    // gives 1457664.
    std::string digits;
    for (size_t i = 0; i < at; ++i)
      if (line[i] >= '0' && line[i] <= '9') digits += line[i];
    free = std::stoll(digits);
  }
  fs::remove(out);
  return free;
}

std::string ReadBytes(const fs::path& file, long offset, size_t count) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(offset);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // Cut to what was really read, so a range running past the end of the file gives a shorter
  // string.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void WriteBytes(const fs::path& file, long offset, const std::string& bytes) {
  // Opening for both reading and writing keeps the existing contents, where output alone would
  // empty the file. The file must exist already.
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(offset);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

long FindEntry(const fs::path& image, const std::string& name11) {
  std::ifstream in(image, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  // Directory entries are 32 bytes long and start at multiples of 32. The name field has no dot
  // and is padded with blanks, so README.TXT is searched as "README  TXT".
  for (size_t at = 0; at + 32 <= bytes.size(); at += 32)
    if (bytes.compare(at, 11, name11) == 0) return static_cast<long>(at);
  return -1;
}
