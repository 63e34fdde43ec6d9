// The DOS path splitter.
#include "platform/text/dos_path.h"

DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts parts;
  const size_t driveLength = DosDriveLength(path);
  // The drive's own ":" is among the characters searched for, so nameStart is never below
  // driveLength and the directory's length cannot wrap: "A:PACK.ZIP" gives cut 1, nameStart 2 and
  // an empty directory.
  const size_t cut = path.find_last_of("\\/:");
  const size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  const std::string_view last = path.substr(nameStart);
  const size_t dot = last.rfind('.');
  const size_t nameLength = dot == std::string_view::npos ? last.size() : dot;
  parts.drive = path.substr(0, driveLength);
  parts.directory = path.substr(driveLength, nameStart - driveLength);
  parts.name = last.substr(0, nameLength);
  parts.extension = last.substr(nameLength);
  return parts;
}
