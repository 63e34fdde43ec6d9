#pragma once
// The file-system label of the medium mounted exactly at dir: the mount table says which device
// is mounted there, the label directory holds one link per labelled device, named after its
// label (udev's escapes such as "\x20" undone). The paths are parameters so tests can use a
// table and links of their own.
#include <string>

bool FileSystemLabelAt(const std::string& dir, std::string& label,
                       const std::string& mountInfo = "/proc/self/mountinfo",
                       const std::string& labelDir = "/dev/disk/by-label");
