#pragma once
// The catalogue reader's and writer's side of the companion file: which node stands on which
// line of the catalogue file, the companion written from the real names of the tree, and read
// back onto it. Not part of the public catalogue-file interface.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"

class DataFile;
class FileDigest;

// A node and the number (from 1) of the line of the catalogue file its node line begins on.
struct NodeAtLine {
  uint32_t line;
  uint32_t node;  // its number in the node pool
};

// Reads the catalogue file dosName into the tree as ReadCatalogNodes does, without its
// companion, noting the line each node begins on (ascending, in file order) in lines: each node
// that may have a real name, which a listing (a child of a volume) has not.
CatalogReadResult ReadCatalogNodesNotingLines(const std::string& dosName, NodeLineRoads roads,
                                              std::vector<NodeAtLine>& lines);

// The companion of the backup of dosName; empty when the catalogue has no companion or gets
// no backup, or that name is the catalogue's own or its companion's (X.LFB, X.BIN).
std::string BackupCompanionName(const std::string& dosName);

// Writes the companion of the catalogue catalogName, whose bytes digest took, to file (a
// scratch file open for writing): the real names of the nodes named, in their order.
void WriteCompanionOf(DataFile& file, const std::string& catalogName, const FileDigest& digest,
                      const std::vector<NodeAtLine>& named);

// Reads the companion companionName onto the tree just read from a file of the size and hash
// given, whose nodes that may have real names stand on the lines given (ascending): every name
// on its node when the companion names exactly that file and is whole and well formed (each N
// one of those lines), otherwise none of them.
RealNamesRead UseCompanion(const std::string& companionName, uint64_t bytes, uint64_t hash,
                           const std::vector<NodeAtLine>& nodes);
