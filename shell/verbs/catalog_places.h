#pragma once
// A place in the catalogue as the shell names it: VOLUME, VOLUME: or VOLUME:\PATH (a directory
// or an archive whose members were read), in UTF-8 and any case.
#include <string>

#include "catalog/catalog_node.h"

// The listing path the words name ("work:\docs" gives "WORK:\DOCS", "WORK" gives "WORK:").
std::string ListingPathOf(const std::string& words);
// The volume of a listing path ("WORK:\DOCS" gives "WORK:").
std::string VolumeNameOf(const std::string& listingPath);
