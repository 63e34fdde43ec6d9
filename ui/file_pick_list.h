// The file pick list: a directory list window from which the user picks a file, walking into
// subdirectories on the way. The Read Catalog dialog opens it for a name with wildcards.
#pragma once
#include <cstdint>
#include <string>

struct PickListColours {
  uint8_t window = 0x4B;        // names
  uint8_t frame = 0x4B;
  uint8_t header = 0x4B;        // the directory and mask in the top line
  uint8_t selection = 0x70;     // the highlighted file
  uint8_t altNormal = 0x4B;     // directories
  uint8_t altHighlight = 0x70;  // the highlighted directory
};

// Results of PickFileName.
constexpr int kPickChosen = 0;
constexpr int kPickPathNotFound = 1;
constexpr int kPickNoMatchingFiles = 2;
constexpr int kPickLeft = 3;  // the user pressed Esc
constexpr int kPickNoMemory = 4;
constexpr int kPickCriticalError = 5;  // the drive failed (invalid, not ready)

// Lists the entries matching mask (a DOS path whose last part may hold * and ?) with the
// attribute set, in a window whose top left corner is (left, top), bottom row `bottom`, with
// at most `columns` columns of names (fewer when the screen is narrower). Directories are
// always listed so the user can walk into them; ".." goes up. Returns a status above;
// fileName is the full DOS name of the chosen file for kPickChosen, empty otherwise.
// The screen under the window is restored before it returns.
int PickFileName(const std::string& mask, uint8_t attrSet, int left, int top, int bottom,
                 int columns, const PickListColours& colours, std::string& fileName);
