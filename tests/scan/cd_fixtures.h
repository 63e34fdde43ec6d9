#pragma once
// CDs made by the real mastering tools (xorriso, genisoimage) from a tree of awkward names, what
// isoinfo lists of each of their trees, and the walk of a CD as the program reads it, for the
// tests that hold the two side by side.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Medium;

// A tree whose names a CD must keep apart: long names, names in lower and mixed case, names that
// meet when cut to 8.3 (files and directories), Latin-1 letters, a dot file, a name without an
// extension and one with two, a name longer than Joliet holds, nested directories, empty files.
// Every file that is not empty holds its own path from the root, so each is told by its bytes.
void MakeCdTree(const std::filesystem::path& root);

// One entry as isoinfo lists it: its path from the root ("/DIR/NAME;1", in UTF-8), size, first
// sector and file flags.
struct IsoListed {
  std::string path;
  int64_t size = 0;
  uint32_t sector = 0;
  int flags = 0;
};
// Every entry of one tree of the image, without "." and ".."; options pick the tree ("" the
// primary, "-J" the Joliet tree, "-R" the primary's Rock Ridge names). Empty when isoinfo fails.
std::vector<IsoListed> Isoinfo(const std::filesystem::path& image, const std::string& options);

// One entry as the program reads the CD: the path of its DOS names and the path of its real
// names (an entry without a real name stands under its DOS name), its bits and size, and the
// first bytes of a file.
struct CdWalked {
  std::string dosPath;
  std::string realPath;
  uint8_t attr = 0;
  int64_t size = 0;
  std::string bytes;
};
// Every entry of the medium, directories before what they hold; false when a directory could
// not be listed or a file not read.
bool WalkCd(Medium& medium, std::vector<CdWalked>& walked);

// The offset in the image of the primary directory record named name ("README.TXT;1"), -1 when
// there is none.
long FindCdRecord(const std::filesystem::path& image, const std::string& name);
