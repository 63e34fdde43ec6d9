#pragma once
// Resolution of DOS paths to host paths, shared by the DOS services (not for the logic).
#include <string>
#include <vector>

struct ResolvedPath {
  int code = 0;                        // 0, 3 path not found, 15 invalid drive, 152 not ready
  char drive = 0;
  std::string root;                    // host directory of the drive
  std::string host;                    // host path of the whole name
  std::vector<std::string> dosParts;   // the parts below the root as DOS reports them
  bool exists = false;                 // the last part was found (always true for the root)
};

// Resolves a DOS name against the drive map and the drive's current directory. Every part is
// matched by its DOS name (case does not matter, aliases count), then as a host name; a last
// part that is not found is taken as written, unless it holds wildcards or control characters.
ResolvedPath ResolveDosPath(const std::string& dosName);
