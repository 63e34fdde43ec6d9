#pragma once
// The catalogue reader's and writer's side of the companion file: which node stands on which
// line of the catalogue file, the companion written from the real names of the tree, and read
// back onto it. Not part of the public catalogue-file interface.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"
#include "catalog/companion_file.h"
#include "catalog/real_names.h"

class Worker;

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

// The companion companionName read on a second thread while the catalogue is read on this one:
// its head here at once, its names on the other thread into a batch apart from the store, each
// line checked as it comes. Use then files them in on the tree just read as UseCompanion does,
// with the same outcome for every file, and only when all of it fits; a companion that is not
// a host file is read by UseCompanion itself, after the catalogue, as are the rare ones the
// batch cannot take. Whichever road leads out, the thread is stopped and joined when this goes.
class CompanionParse {
 public:
  explicit CompanionParse(const std::string& companionName);
  ~CompanionParse();
  CompanionParse(const CompanionParse&) = delete;
  CompanionParse& operator=(const CompanionParse&) = delete;

  RealNamesRead Use(uint64_t bytes, uint64_t hash, const std::vector<NodeAtLine>& nodes);

 private:
  // The other thread's work: every name line into the batch, until the end, damage or stop.
  void Gather();
  // The batch's lines made the numbers of their nodes; false when one is no such node's.
  bool Renumber(const std::vector<NodeAtLine>& nodes);

  std::string name_;
  CompanionReader reader_;
  bool opened_ = false;
  real_names::Batch batch_;
  bool overflow_ = false;  // a name the batch could not take: the names are read the old way
  std::atomic<bool> stop_{false};
  std::unique_ptr<Worker> worker_;
};
