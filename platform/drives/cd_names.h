#pragma once
// The names of a CD's entries: the name DOS shows for a record of the primary tree, and which
// record of the Joliet tree stands for the same entry, so that its Unicode name can go beside
// the DOS name. The two trees hold the same entries under names of their own, in orders of their
// own; nothing on the CD ties a primary record to its Joliet record, so they are paired by what
// the two share. Shared by the CD format (not for the logic).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/cd_records.h"

// The name DOS shows for a primary record's name field: the version (";1") and a final dot
// dropped ("README.;1" is README).
std::string CdShownName(std::string_view field);
// A Joliet name without the version some mastering programs put after it.
std::string CdJolietName(std::string_view name);

// The data of the files a directory of either tree holds (its subdirectories left out), for
// telling directories apart by what they hold; false when it cannot be read.
using CdFilesOf = std::function<bool(bool joliet, const CdExtent& directory, std::vector<CdExtent>& files)>;

// For each primary record, the index of the Joliet record of the same entry, -1 when none is
// found. The records are the two listings of one directory. Pairs are taken, in this order, by
// the Rock Ridge name (the same long name in both trees), by the data of a file (a file's bytes
// are stored once, for both trees), by the DOS name (a Joliet name that is a DOS name in other
// case, and the only one), by the files a directory holds, then by how much of the Joliet name
// the primary name keeps (a mastering program makes the primary name from the long one:
// capitals, the characters DOS refuses replaced or dropped, cut to 8.3, a number where names
// met), and last by elimination (one entry of a kind left on each side).
std::vector<int> PairJolietRecords(const std::vector<CdRecord>& primary, const std::vector<CdRecord>& joliet,
                                   const CdFilesOf& filesOf);
