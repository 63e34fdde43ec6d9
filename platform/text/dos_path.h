#pragma once
// A DOS path taken apart as text, without asking any drive: its drive, directory, name and
// extension, and the parts between its separators.
#include <string_view>

// The separators of a path's parts: DOS takes "/" as well as "\".
inline constexpr char kDosSeparators[] = "\\/";

// The four parts of a DOS path, each a view of the path (so they stand one after another).
// The directory ends at the last "\", "/" or ":" (DOS names hold no ":", so one past the drive
// ends the directory too); the extension is the last part from its last "." on, the dot with
// it ("." and ".." have a name "." and an extension ".").
//   A:\DOCS\READ.ME  ->  "A:" "\DOCS\" "READ" ".ME"
//   A:PACK.ZIP       ->  "A:" ""       "PACK" ".ZIP"
struct DosPathParts {
  std::string_view drive;      // "A:" when the second character is ":", else empty
  std::string_view directory;  // after the drive, up to and with the last separator
  std::string_view name;
  std::string_view extension;

  // Drive and directory: where the file is ("A:\DOCS\", "A:", or empty for the current one).
  std::string_view Folder() const { return {drive.data(), drive.size() + directory.size()}; }
  // Name and extension: the last part whole.
  std::string_view FileName() const { return {name.data(), name.size() + extension.size()}; }
};
DosPathParts SplitDosPath(std::string_view path);

// The length of the drive a path starts with: 2 for "A:...", else 0.
inline size_t DosDriveLength(std::string_view path) { return path.size() >= 2 && path[1] == ':' ? 2 : 0; }

// Calls visit with each part between the separators after the drive, in order, as the path
// resolution reads them: empty parts too (a leading, doubled or trailing separator gives one),
// and a ":" past the drive inside its part (the resolution looks such a name up as it stands).
template <typename Visit>
void ForEachDosPathPart(std::string_view path, Visit&& visit) {
  for (size_t start = DosDriveLength(path); start <= path.size();) {
    size_t end = path.find_first_of(kDosSeparators, start);
    if (end == std::string_view::npos) end = path.size();
    visit(path.substr(start, end - start));
    start = end + 1;
  }
}
