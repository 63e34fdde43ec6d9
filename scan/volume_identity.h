#pragma once
// Volume identity: the label and disk number of a newly read volume against the catalogue, the
// label dialog and label writing, updating an old volume, renumbering, and the listing paths.
#include <string>

#include "catalog/catalog_node.h"

// A volume of the catalogue that the new volume conflicts with, and how.
struct VolumeConflict {
  CatalogNode* volume = nullptr;  // none: no conflict
  bool sameName = false;          // label conflict: the label prompt
  bool sameNumber = false;        // number conflict (duplicates not allowed): the number prompt
};
// The conflict rule, asked with nextDiskNumber (which numbering OFF sets to 0, as FindVolume does).
VolumeConflict FindConflict(const CatalogNode* volume);

// True when the typed label holds a character a DOS label refuses.
bool LabelRefused(const std::string& text);
// The first generated label (stem, number of at least three digits, ":") not yet a volume name.
std::string GenerateLabel();
// Asks for a new label or generates one, offers to write it, renames the node; false when the
// user gave up (Esc, refused label), the name then unchanged.
bool LabelDialog(CatalogNode* volume);
// Writes the label (with or without its final ":") to the current default drive.
void WriteVolumeLabel(const std::string& label);
// The new volume takes over comments and categories of the catalogued volume of its name (also
// of its entries, matched by name on the same path); the old volume is then freed.
void UpdateVolume(CatalogNode* volume);
// Sets the disk number of the volume and every node below it to nextDiskNumber.
void RenumberVolume(CatalogNode* volume);
// Puts the volume name in front of each listing's path (DropUnfitListings has made room).
void PrefixListingPaths(CatalogNode* volume);
