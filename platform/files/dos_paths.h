#pragma once
// Resolution of DOS paths to host paths, shared by the DOS services (not for the logic).
#include <string>
#include <vector>

// One part of a path below a drive's root: its host name and the DOS name it is reported
// under. Parts taken from the host's working directory at start are named only when a DOS
// path text is asked for (dos empty until then): naming needs the names around them.
struct PathPart {
  std::string host;
  std::string dos;
};

struct ResolvedPath {
  int code = 0;                        // 0, 3 path not found, 15 invalid drive, 152 not ready,
                                       // 150 on a drive that is never written (an image: no
                                       // host path)
  char drive = 0;
  std::string root;                    // host directory of the drive
  std::string host;                    // host path of the whole name
  std::vector<PathPart> parts;         // the parts below the root
  bool exists = false;                 // the last part was found (always true for the root)
};

// Resolves a DOS name against the drive map and the drive's current directory. Every part is
// matched by its DOS name (case does not matter, aliases count), then as a host name; a last
// part that is not found is taken as written, unless it holds wildcards or control characters.
ResolvedPath ResolveDosPath(const std::string& dosName);
