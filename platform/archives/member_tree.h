#pragma once
// The members of an archive of today as the catalogue holds them: a tree of folders, as a
// directory tree is, each entry under the 8.3 name the alias rule of host names gives it among
// the names of its own folder, with the name it has in the archive beside it. The scan builds
// the catalogue from this tree and the browser finds a catalogued member in it again, so both
// name every member alike.
//
// A stored path never leads out of the archive: a leading "/" and every empty, "." and ".."
// part are dropped ("../../etc/passwd" stands as etc\passwd), so each entry lies inside.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/library_archive.h"

struct MemberEntry {
  std::string dosName;
  std::string realName;  // the part of the stored path it stands for
  int64_t member = -1;   // the member it came from (its index in the listing); -1 for a folder
                         // the archive names only on the way to its members
  int32_t folder = -1;   // the folder of its contents; -1 for anything but a folder
};

struct MemberFolder {
  // In the catalogue's order: by 8.3 name, and of two of one name the later member first.
  std::vector<MemberEntry> entries;
};

struct MemberTree {
  std::vector<MemberFolder> folders;  // folders[0] is the archive's top level
};

// The parts of a stored path that name something inside the archive, in order.
std::vector<std::string_view> SafePathParts(std::string_view stored);

// The tree of the members, in their listing order.
MemberTree BuildMemberTree(const std::vector<LibraryMember>& members);

// The member that the 8.3 names dosPath name from the top level down (the member's own name
// last), -1 when none: of two of one name, the one the catalogue shows first.
int64_t MemberAt(const MemberTree& tree, const std::vector<std::string>& dosPath);
