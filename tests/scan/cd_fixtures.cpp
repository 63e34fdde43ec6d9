/*
 * Writes a file tree for mastering, turns isoinfo's text listing of an image into records, and
 * flattens a Medium into a similar list by a recursive walk. Both lists name entries by their path
 * from the root with a leading slash, which is what lets a test match them. A separate search
 * works on the raw image bytes and gives the place of a single directory record. The functions
 * share no state. A failed isoinfo run shows as an empty list, a failed read of the medium as
 * false, and a record not found as -1.
 */
#include "cd_fixtures.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/drives/medium.h"
#include "platform/files/file_attributes.h"

namespace fs = std::filesystem;

namespace {

// The names are UTF-8 and pass through u8path, so that "café.txt" does not depend on the
// platform's narrow encoding. The parent directories come first because a stream does not create
// them.
void Put(const fs::path& root, const std::string& relative, bool empty = false) {
  const fs::path file = root / fs::u8path(relative);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << (empty ? "" : relative);
}

// isoinfo writes Joliet names in Latin-1.
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Latin-1 codes equal the Unicode code points, so two bytes are enough: é is 0xE9 and
      // becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

void MakeCdTree(const fs::path& root) {
  for (const char* file :
       {"Read Me.txt", "readme.txt", "MixedCase.TXT", "DOSNAME.TXT", "A long file name.txt",
        "A long file name two.txt", "Ünïcode name.doc", "café.txt", ".hidden", "no extension file", "archive.tar.gz",
        "xxxxxxxxxxA name that is longer than sixty-four characters, as Joliet allows.txt", "Photos 2001/index.html",
        "Photos 2002/index.html", "Photos 2002/Thumbs/small.png", "straße/gut.txt", "deep/er/est/leaf.txt"})
    Put(root, file);
  Put(root, "Empty place/empty file.txt", true);
  Put(root, "ZERO.DAT", true);
  // Put makes directories only on the way to a file, so one that holds nothing has to be made
  // directly.
  fs::create_directories(root / "nothing in here");
}

std::vector<IsoListed> Isoinfo(const fs::path& image, const std::string& options) {
  std::vector<IsoListed> listed;
  // The C locale keeps the listing in the fixed wording and field order that the parsing below
  // relies on.
  const std::string command = "LC_ALL=C isoinfo " + options + " -l -i '" + image.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return listed;
  std::string all;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) all.append(buffer, n);
  // The exit status is known only after the output has been read, so a listing cut short by an
  // error is dropped as a whole.
  if (pclose(pipe) != 0) return {};
  const bool latin1 = options.find("-J") != std::string::npos;
  std::istringstream in(all);
  std::string line, directory;
  const std::string heading = "Directory listing of ";
  while (std::getline(in, line)) {
    if (line.rfind(heading, 0) == 0) {
      directory = latin1 ? Latin1ToUtf8(line.substr(heading.size())) : line.substr(heading.size());
      continue;
    }
    // An entry line has its sector and flags in brackets and the name after "]  ". Without a '['
    // the second search starts at npos and finds nothing either, so blank lines and other text are
    // skipped by the test below.
    const size_t open = line.find('[');
    const size_t close = line.find("]  ", open);
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = line.substr(close + 3);
    // Just one blank is taken off, so further blanks at the end would stay part of the name.
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (name == "." || name == "..") continue;
    IsoListed entry;
    // No separator is added, since the directory taken from the heading is expected to end in a
    // slash.
    entry.path = directory + (latin1 ? Latin1ToUtf8(name) : name);
    std::istringstream fields(line.substr(0, open));
    std::string field;
    for (int i = 0; i < 5; ++i) fields >> field;  // the mode, links, owner and group before the size
    entry.size = std::stoll(field);
    std::istringstream place(line.substr(open + 1, close - open - 1));
    std::string flags;
    place >> entry.sector >> flags;
    // The flags are hexadecimal digits; in ISO 9660 the bit of value 2 marks a directory.
    entry.flags = std::stoi(flags, nullptr, 16);
    listed.push_back(entry);
  }
  return listed;
}

bool WalkCd(Medium& medium, std::vector<CdWalked>& walked) {
  // A std::function, because a lambda cannot call itself by name otherwise. A failure at any depth
  // is passed up at once, and walked then holds the entries met so far.
  std::function<bool(uint64_t, const std::string&, const std::string&)> walk =
      [&](uint64_t dir, const std::string& dosPath, const std::string& realPath) {
        std::vector<MediumEntry> entries;
        if (!medium.List(dir, entries)) return false;
        for (const MediumEntry& e : entries) {
          CdWalked w;
          w.dosPath = dosPath + "/" + e.name;
          w.realPath = realPath + "/" + (e.longName.empty() ? e.name : e.longName);
          w.attr = e.attr;
          w.size = e.size;
          if (!(e.attr & attrs::kDirectory)) {
            int code = 0;
            std::unique_ptr<VolumeFile> file = medium.OpenFile(e.id, code);
            if (!file) return false;
            char bytes[256];
            size_t got = 0;
            if (file->Read(bytes, sizeof bytes, got) != 0) return false;
            w.bytes.assign(bytes, got);
          }
          walked.push_back(w);
          if ((e.attr & attrs::kDirectory) && !walk(e.id, w.dosPath, w.realPath)) return false;
        }
        return true;
      };
  return walk(medium.Root(), "", "");
}

long FindCdRecord(const fs::path& image, const std::string& name) {
  std::ifstream in(image, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  // The name stands after its length, 33 bytes into a record at least that long; directories
  // start past the volume descriptors.
  for (size_t at = bytes.find(name, 17 * 2048); at != std::string::npos; at = bytes.find(name, at + 1)) {
    // For "README.TXT;1", 12 characters long, the byte before the name must be 12 and the record's
    // own length at least 45. This passes over the same text inside file contents or a longer
    // name.
    if (at < 33 || static_cast<unsigned char>(bytes[at - 1]) != name.size()) continue;
    const size_t record = at - 33;
    if (static_cast<unsigned char>(bytes[record]) >= 33 + name.size()) return static_cast<long>(record);
  }
  return -1;
}
