#pragma once
// The name an archive stores a catalogued member under, for the tools that extract it: the
// catalogue keeps at most 12 characters of it, made safe for its lines.
#include <string>

#include "catalog/catalog_node.h"

// Reads the archive (a DOS path) again with the program's reader of its kind and finds the
// member by the name the catalogue gives it (its size and stamp telling apart members whose
// names were cut alike). True when a reader of the program read the archive: stored is then
// the member's name as stored, or empty when the archive holds no such member. False when none
// reads it (a kind the program does not read, a file that is no such archive or cannot be
// read).
bool FindStoredMemberName(const std::string& archive, const CatalogNode& member, std::string& stored);
