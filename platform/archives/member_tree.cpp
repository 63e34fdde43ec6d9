#include "platform/archives/member_tree.h"

#include <algorithm>
#include <unordered_map>

#include "platform/files/dos_names.h"

namespace {

// The folders of the tree while it is built, each with its subfolders by real name.
class TreeBuilder {
 public:
  TreeBuilder() { Add(); }

  // The folder named name in folder parent, made when there is none; member, when not -1, is
  // the member that names the folder itself.
  int32_t FolderIn(int32_t parent, std::string_view name, int64_t member) {
    auto& known = subfolders_[static_cast<size_t>(parent)];
    auto found = known.find(std::string(name));
    if (found != known.end()) {
      MemberEntry& entry = tree_.folders[static_cast<size_t>(parent)].entries[found->second];
      if (entry.member < 0) entry.member = member;
      return entry.folder;
    }
    const int32_t folder = Add();
    auto& entries = tree_.folders[static_cast<size_t>(parent)].entries;
    subfolders_[static_cast<size_t>(parent)].emplace(std::string(name), entries.size());
    entries.push_back({std::string(), std::string(name), member, folder});
    return folder;
  }

  void AddFile(int32_t parent, std::string_view name, int64_t member) {
    tree_.folders[static_cast<size_t>(parent)].entries.push_back({std::string(), std::string(name), member, -1});
  }

  MemberTree Finish() {
    for (MemberFolder& folder : tree_.folders) NameAndOrder(folder);
    return std::move(tree_);
  }

 private:
  int32_t Add() {
    tree_.folders.emplace_back();
    subfolders_.emplace_back();
    return static_cast<int32_t>(tree_.folders.size() - 1);
  }

  // Gives the entries of one folder their 8.3 names, all at once as a host directory's names
  // are given theirs, and puts them in the catalogue's order.
  static void NameAndOrder(MemberFolder& folder) {
    DirectoryNames names;
    names.entries.reserve(folder.entries.size());
    for (const MemberEntry& e : folder.entries) names.entries.push_back({e.realName, std::string()});
    AssignDosNames(names);
    for (size_t i = 0; i < folder.entries.size(); ++i) folder.entries[i].dosName = std::move(names.entries[i].dos);
    std::sort(folder.entries.begin(), folder.entries.end(), [](const MemberEntry& a, const MemberEntry& b) {
      return a.dosName != b.dosName ? a.dosName < b.dosName : a.member > b.member;
    });
  }

  MemberTree tree_;
  std::vector<std::unordered_map<std::string, size_t>> subfolders_;
};

}  // namespace

std::vector<std::string_view> SafePathParts(std::string_view stored) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= stored.size()) {
    size_t end = stored.find('/', start);
    if (end == std::string_view::npos) end = stored.size();
    const std::string_view part = stored.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

MemberTree BuildMemberTree(const std::vector<LibraryMember>& members) {
  TreeBuilder builder;
  for (size_t i = 0; i < members.size(); ++i) {
    const LibraryMember& m = members[i];
    const std::vector<std::string_view> parts = SafePathParts(m.path);
    if (parts.empty()) continue;  // the archive's top level itself
    int32_t folder = 0;
    for (size_t k = 0; k + 1 < parts.size(); ++k) folder = builder.FolderIn(folder, parts[k], -1);
    const int64_t index = static_cast<int64_t>(i);
    if (m.type == LibraryMember::Type::kDirectory) {
      builder.FolderIn(folder, parts.back(), index);
    } else {
      builder.AddFile(folder, parts.back(), index);
    }
  }
  return builder.Finish();
}

int64_t MemberAt(const MemberTree& tree, const std::vector<std::string>& dosPath) {
  if (dosPath.empty()) return -1;
  int32_t folder = 0;
  for (size_t k = 0; k < dosPath.size(); ++k) {
    const bool last = k + 1 == dosPath.size();
    const MemberEntry* found = nullptr;
    for (const MemberEntry& e : tree.folders[static_cast<size_t>(folder)].entries) {
      // On the way down only folders lead on; the last name may be anything.
      if (e.dosName == dosPath[k] && (last || e.folder >= 0)) {
        found = &e;
        break;
      }
    }
    if (!found) return -1;
    if (last) return found->member;
    folder = found->folder;
  }
  return -1;
}
