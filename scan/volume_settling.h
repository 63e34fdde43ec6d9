#pragma once
// A volume just read, settled against the catalogue and linked in: the rules the read-disks
// dialog and the shell's add both follow. Nothing here draws or reads keys; where a rule leaves
// a choice (a label or number already in the catalogue), the caller's policy makes it: the
// dialog asks the user, the shell's add follows its options.
#include <cstdint>
#include <functional>

#include "catalog/catalog_node.h"

// The ways out of a conflict with a catalogued volume: the dialog's Update, Label and Number,
// and leaving the volume out (its Esc).
enum class ConflictAnswer { kUpdate, kLabel, kNumber, kAbandon };

struct ConflictPolicy {
  // The volume's name is other's (the label prompt).
  std::function<ConflictAnswer(const CatalogNode& volume, const CatalogNode& other)> sameName;
  // Duplicates are not allowed and nextDiskNumber is other's (the number prompt). Update here
  // keeps the duplicate number, once, for this volume.
  std::function<ConflictAnswer(const CatalogNode& volume, const CatalogNode& other)> sameNumber;
  // Label: the volume may get another name (or keep its own, and be asked again).
  std::function<void(CatalogNode& volume)> relabel;
  // Number: the number the volume is to carry; false when none was given.
  std::function<bool(int32_t& number)> renumber;
  // Update: the volume replaces old, the catalogued volume of its name.
  std::function<void(CatalogNode& volume, CatalogNode& old)> update;
};

// Applies the conflict rule until no conflict is left, acting on each answer (a number given
// becomes nextDiskNumber and the volume's). False when the answer was to leave the volume out.
bool SettleConflicts(CatalogNode* volume, const ConflictPolicy& policy);

// The volume takes over the comment and category of old (the catalogued volume of its name),
// and each of its entries those of old's entry of the same name on the same path; old is then
// freed. The volume's listing paths are not prefixed yet, old's are.
void TakeOverVolume(CatalogNode* volume, CatalogNode* old);
// Sets the disk number of the volume and of every node below it.
void NumberVolume(CatalogNode* volume, int32_t number);
// Links a settled volume under the root: listings whose path would no longer fit behind the
// name are dropped (and counted as not listed), the paths prefixed, the volume put in name
// order and the catalogue marked changed.
void LinkVolume(CatalogNode* volume);
