#pragma once
// The volume scan: turns one drive or typed directory path into an unlinked volume subtree
// (the volume node, one listing node per directory, one entry per file or subdirectory).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_node.h"

// Set by AddVolume when the user typed a path instead of choosing a drive.
extern bool pathVolume;

// Reads the whole volume below the fresh, unlinked node. source: a drive letter, or the typed
// path when pathVolume is set. False when the source cannot be entered (the I/O box was shown)
// or the heap ran short (the memory box was shown): the caller then discards the subtree.
bool ReadVolume(CatalogNode* volume, const std::string& source);
// Fills the volume node from the current default drive: label (or the typed path when
// pathVolume is set), free space or time, attribute, stamp, disk number and category.
void FillVolumeNode(CatalogNode* volume);
// Free bytes of the current default drive (0 when it cannot be asked).
double DriveFreeSpace();
// Builds the listing node of the current directory (path relative to the scanned root), lists
// it, descends into its subdirectories and reads its archives.
void ScanDirectory(CatalogNode* volume, const std::string& path);
// Enumerates the current directory into entries of the listing node, in name order.
void ListDirectory(CatalogNode* listing);

// What the last read could not catalogue: directories (and archives) that could not be opened
// or read, or whose listing path would be longer than kMaxListingPath. They stay as entries of
// their parent; the read-disks dialog tells how many there were and which the walk met first.
// One that lies below another not listed is not counted: a chain too deep to list is one.
struct UnlistedDirectories {
  uint32_t count = 0;
  std::string first;      // its path relative to the volume's root
  size_t firstOrder = 0;  // listings made before the walk met it
  // Each one met, with its order: the count is of those with no other above them.
  std::vector<std::pair<std::string, size_t>> met;
};
extern UnlistedDirectories unlistedDirectories;

// What the dialog shows of them once the volume's name is settled (empty when nothing was left
// out): how many, and the listing path of the first, cut to width for the screen only.
std::string UnlistedNotice(const std::string& volumeName, size_t width);

// Once the volume's name is settled: frees each listing whose path, with the name in front,
// would be longer than kMaxListingPath, and counts it as unlisted.
void DropUnfitListings(CatalogNode* volume);

// Test seam: called with a subdirectory's DOS name just before the walk enters it.
extern std::function<void(const std::string&)> beforeEnterDirectory;

// The scan's run state as the run starts: no path volume, nothing unlisted, no seam.
void ResetVolumeScanRunState();
