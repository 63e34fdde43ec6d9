#pragma once
// Volume labels: the rule every label a drive reports keeps to, and the labels of a host
// directory (Dorvane's own label file at its root, else the file-system label of the medium
// mounted there). Shared by the drive map and the host directory's source (not for the logic).
#include <string>

// The characters a DOS volume label refuses (a label typed with one is refused).
inline constexpr char kLabelRefusedCharacters[] = ".\\?*/+[];:'\"<>|=";

// A label read from a medium becomes a volume's name, as a typed one does, and such names may
// become host names: at most 11 characters, trailing blanks gone, each refused or control
// character (0x7F too) given as "_". False when nothing is left.
bool KeepToLabelRule(std::string& label);

// The label of the host directory root: the label file there, else the file-system label of
// the medium mounted exactly there; false when it has none (or is no directory).
bool ReadHostLabel(const std::string& root, std::string& label);
// Writes the label file at the host directory root (the text before any ":", cut to 11),
// replacing it whole the way every file is replaced (a link at its name is replaced, never
// followed): 0, or the code (152 when root is no directory).
int WriteHostLabel(const std::string& root, const std::string& label);

// The file-system label of the medium mounted exactly at dir: the mount table says which device
// is mounted there, the label directory holds one link per labelled device, named after its
// label (udev's escapes such as "\x20" undone). The paths are parameters so tests can use a
// table and links of their own.
bool FileSystemLabelAt(const std::string& dir, std::string& label,
                       const std::string& mountInfo = "/proc/self/mountinfo",
                       const std::string& labelDir = "/dev/disk/by-label");
