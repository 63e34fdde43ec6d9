#include "platform/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <unordered_set>

#include "platform/dir_search.h"

namespace {

// Characters DOS accepts in a name besides letters and digits.
bool IsDosPunctuation(unsigned char ch) { return std::strchr("!#$%&'()-@^_`{}~", ch) != nullptr && ch != 0; }

bool IsDosNameChar(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || IsDosPunctuation(ch) || ch >= 0x80;
}

bool IsAscii(std::string_view s) {
  for (unsigned char ch : s)
    if (ch >= 0x80) return false;
  return true;
}

uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;  // FNV-1a: cheap, and stable across runs and machines
  for (unsigned char ch : s) {
    h ^= ch;
    h *= 16777619u;
  }
  return h;
}

// Alias characters from a part of a host name: blanks and dots dropped, ASCII kept upper-cased
// when DOS accepts it, anything else (control, refused, non-ASCII characters) one "_" each.
std::string AliasChars(std::string_view part, size_t limit) {
  std::string out;
  for (size_t i = 0; i < part.size() && out.size() < limit;) {
    unsigned char ch = static_cast<unsigned char>(part[i]);
    size_t len = 1;
    if (ch >= 0x80) {
      // One "_" for a whole UTF-8 sequence; a stray byte counts alone.
      size_t want = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
      size_t j = 1;
      while (j < want && i + j < part.size() && (static_cast<unsigned char>(part[i + j]) & 0xC0) == 0x80) ++j;
      len = j == want ? want : 1;
      out += '_';
    } else if (ch == ' ' || ch == '.') {
      // dropped, as VFAT does
    } else {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
      out += IsDosNameChar(ch) ? static_cast<char>(ch) : '_';
    }
    i += len;
  }
  return out;
}

// Expands a name or mask part to its fixed-width field, "*" filling the rest with "?".
void ExpandField(std::string_view part, size_t width, char* out) {
  size_t n = 0;
  for (size_t i = 0; i < part.size() && n < width; ++i) {
    if (part[i] == '*') {
      while (n < width) out[n++] = '?';
      return;
    }
    unsigned char ch = static_cast<unsigned char>(part[i]);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    out[n++] = static_cast<char>(ch);
  }
  while (n < width) out[n++] = ' ';
}

void ExpandName(std::string_view name, char* out11) {
  size_t dot = name.find('.');
  ExpandField(name.substr(0, dot), 8, out11);
  ExpandField(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3, out11 + 8);
}

}  // namespace

std::string DosUpper(std::string_view name) {
  std::string out(name);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

bool IsDosName(const std::string& name) {
  size_t dot = name.find('.');
  std::string_view base = std::string_view(name).substr(0, dot);
  std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
  for (unsigned char ch : base)
    if (!IsDosNameChar(ch)) return false;
  for (unsigned char ch : ext)
    if (!IsDosNameChar(ch)) return false;
  return true;
}

std::string DosAliasFor(std::string_view hostName, int collision) {
  std::string_view rest = hostName;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  size_t dot = rest.rfind('.');
  std::string_view base = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);

  std::string tail = "~" + std::to_string(collision < 1 ? 1 : collision);
  size_t room = tail.size() < 8 ? 8 - tail.size() : 0;
  size_t hexDigits = std::min<size_t>(4, room);
  size_t basis = std::min<size_t>(2, room - hexDigits);

  uint32_t h = NameHash(hostName);
  uint16_t h16 = static_cast<uint16_t>((h >> 16) ^ (h & 0xFFFF));
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(h16 >> shift) & 0xF];

  std::string alias = AliasChars(base, basis) + hex.substr(0, hexDigits) + tail;
  std::string extension = AliasChars(ext, 3);
  if (!extension.empty()) alias += "." + extension;
  return alias;
}

std::string DosNameFor(const std::string& hostName, int collision) {
  if (IsAscii(hostName)) {
    std::string upper = DosUpper(hostName);
    if (IsDosName(upper) && collision <= 1) return upper;
  }
  return DosAliasFor(hostName, collision);
}

bool DosWildcardMatch(const std::string& mask, const std::string& name) {
  if (mask.empty()) return false;
  // "." and ".." stand for themselves; any mask that leaves the base open matches them.
  if (name == "." || name == "..") {
    if (mask == name) return true;
    char m[11];
    ExpandName(mask, m);
    for (int i = 0; i < 8; ++i)
      if (m[i] != '?') return false;
    return true;
  }
  char m[11], n[11];
  ExpandName(mask, m);
  ExpandName(name, n);
  for (int i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

const std::string* DirectoryNames::DosOf(std::string_view host) const {
  for (const Entry& e : entries)
    if (e.host == host) return &e.dos;
  return nullptr;
}

void AssignDosNamesInOrder(DirectoryNames& table) {
  using Entry = DirectoryNames::Entry;
  auto& entries = table.entries;
  auto& taken = table.byDosName;
  taken.clear();
  taken.reserve(entries.size() * 2);
  std::vector<size_t> rest;
  // Names already in DOS form claim themselves first: no other entry can take them away.
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (IsAscii(e.host) && IsDosName(e.host)) {
      e.dos = e.host;
      taken.emplace(e.dos, i);
    } else {
      rest.push_back(i);
    }
  }
  std::sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return entries[a].host < entries[b].host; });
  std::vector<size_t> aliased;
  for (size_t i : rest) {
    Entry& e = entries[i];
    if (IsAscii(e.host)) {
      std::string upper = DosUpper(e.host);
      if (IsDosName(upper) && taken.emplace(upper, i).second) {
        e.dos = std::move(upper);
        continue;
      }
    }
    aliased.push_back(i);
  }
  for (size_t i : aliased) {
    Entry& e = entries[i];
    for (int n = 1; n < 10000000; ++n) {
      std::string alias = DosAliasFor(e.host, n);
      if (taken.emplace(alias, i).second) {
        e.dos = std::move(alias);
        break;
      }
    }
  }
}

void AssignDosNames(DirectoryNames& table) {
  using Entry = DirectoryNames::Entry;
  auto& entries = table.entries;
  table.byDosName.clear();
  // The names given out, by name (views of the entries' own dos strings, which stay put).
  std::unordered_map<std::string_view, size_t> claimed;
  claimed.reserve(entries.size() * 2);
  std::vector<size_t> upperCased, aliased;
  // Names already in DOS form claim themselves first: no other entry can take them away.
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (IsAscii(e.host) && IsDosName(e.host)) {
      e.dos = e.host;
      claimed.emplace(e.dos, i);
    } else if (IsAscii(e.host) && IsDosName(e.dos = DosUpper(e.host))) {
      upperCased.push_back(i);
    } else {
      aliased.push_back(i);
    }
  }
  // Of the names that upper-case alike, the first in byte order takes the upper-cased name,
  // unless a name in DOS form holds it; the others get aliases.
  std::unordered_map<std::string_view, size_t> first;
  first.reserve(upperCased.size() * 2);
  for (size_t i : upperCased) {
    Entry& e = entries[i];
    if (claimed.count(e.dos)) continue;
    auto it = first.find(e.dos);
    if (it == first.end()) {
      first.emplace(e.dos, i);
    } else if (e.host < entries[it->second].host) {
      first.erase(it);
      first.emplace(e.dos, i);
    }
  }
  for (size_t i : upperCased) {
    Entry& e = entries[i];
    auto it = first.find(e.dos);
    if (it != first.end() && it->second == i) continue;
    e.dos.clear();
    aliased.push_back(i);
  }
  for (const auto& [name, i] : first) claimed.emplace(entries[i].dos, i);
  first.clear();

  // Aliases: names whose first aliases differ never meet (below ten collisions, where the basis
  // shortens), so only names that share one are numbered among themselves, in byte order.
  std::unordered_map<std::string_view, size_t> groupOf;
  groupOf.reserve(aliased.size() * 2);
  std::vector<std::vector<size_t>> groups;
  for (size_t i : aliased) {
    Entry& e = entries[i];
    e.dos = DosAliasFor(e.host, 1);
    auto [it, fresh] = groupOf.emplace(e.dos, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  groupOf.clear();
  for (auto& group : groups) {
    if (group.size() == 1 && !claimed.count(entries[group[0]].dos)) {
      claimed.emplace(entries[group[0]].dos, group[0]);
      continue;
    }
    std::sort(group.begin(), group.end(), [&](size_t a, size_t b) { return entries[a].host < entries[b].host; });
    for (size_t i : group) {
      Entry& e = entries[i];
      int n = 1;
      while (n < 10 && claimed.count(e.dos = DosAliasFor(e.host, n))) ++n;
      if (n == 10) {
        // Ten and more: the long way, every name in byte order.
        AssignDosNamesInOrder(table);
        return;
      }
      claimed.emplace(e.dos, i);
    }
  }
}

void IndexDosNames(DirectoryNames& table) {
  table.byDosName.clear();
  table.byDosName.reserve(table.entries.size() * 2);
  for (size_t i = 0; i < table.entries.size(); ++i) table.byDosName.emplace(table.entries[i].dos, i);
}

namespace {

// The names of the directory open as dirFd, dot entries left out; false when it cannot be read.
bool ReadHostNames(int dirFd, std::vector<DirectoryNames::Entry>& entries) {
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    entries.push_back({d->d_name, std::string()});
  }
  closedir(dir);
  return true;
}

// What every alias of a name shares up to its collision number: the hash digits and the
// extension. Two names whose aliases (below ~10) could be the same have the same key.
std::pair<uint16_t, std::string> AliasKey(std::string_view host) {
  std::string_view rest = host;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  size_t dot = rest.rfind('.');
  std::string ext = dot == std::string_view::npos ? std::string() : AliasChars(rest.substr(dot + 1), 3);
  uint32_t h = NameHash(host);
  return {static_cast<uint16_t>((h >> 16) ^ (h & 0xFFFF)), ext};
}

// The upper-cased name when the name would take it (ASCII, valid 8.3 once upper-cased).
bool UpperForm(const std::string& host, std::string& upper) {
  if (!IsAscii(host)) return false;
  upper = DosUpper(host);
  return IsDosName(upper);
}

// Whether a spelling of upper other than host, sorting before it, exists in the directory (it
// would take the upper-cased name first); "unknown" when there are too many to look for.
enum class Spellings { kNone, kOne, kTooMany };
Spellings EarlierSpelling(int dirFd, const std::string& host, const std::string& upper) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < upper.size(); ++i)
    if (upper[i] >= 'A' && upper[i] <= 'Z') letters.push_back(i);
  if (letters.size() > 6) return Spellings::kTooMany;
  for (uint32_t lower = 0; lower < (1u << letters.size()); ++lower) {
    std::string spelled = upper;
    for (size_t b = 0; b < letters.size(); ++b)
      if (lower & (1u << b)) spelled[letters[b]] = static_cast<char>(spelled[letters[b]] - 'A' + 'a');
    if (spelled >= host) continue;
    struct stat st {};
    if (fstatat(dirFd, spelled.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Spellings::kOne;
  }
  return Spellings::kNone;
}

// An alias whose collision number took two digits or more (the alias then has a shorter basis).
bool LongCollision(const DirectoryNames::Entry& e) {
  size_t tilde = e.dos.rfind('~');
  if (tilde == std::string::npos) return false;
  size_t digits = 0;
  while (tilde + 1 + digits < e.dos.size() && e.dos[tilde + 1 + digits] >= '0' && e.dos[tilde + 1 + digits] <= '9')
    ++digits;
  return digits >= 2;
}

}  // namespace

std::string DosNameIn(int dirFd, const std::string& host) {
  if (IsAscii(host) && IsDosName(host)) return host;
  std::string upper;
  const bool takesUpper = UpperForm(host, upper);
  if (takesUpper && EarlierSpelling(dirFd, host, upper) == Spellings::kNone) return upper;

  std::vector<DirectoryNames::Entry> all;
  if (!ReadHostNames(dirFd, all)) return DosNameFor(host);
  // The names that could take a name this one might get, and, for each of those that could
  // take an upper-cased name, every other spelling of it: settled among themselves, they give
  // this name what the whole directory would.
  const auto key = AliasKey(host);
  std::unordered_set<std::string> uppers;
  if (takesUpper) uppers.insert(upper);
  std::vector<bool> chosen(all.size(), false);
  std::string other;
  bool present = false;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string& name = all[i].host;
    present = present || name == host;
    const bool upperForm = UpperForm(name, other);
    if ((upperForm && (other == upper || other.find('~') != std::string::npos)) || AliasKey(name) == key) {
      chosen[i] = true;
      if (upperForm) uppers.insert(other);
    }
  }
  if (!present) return DosNameFor(host);
  DirectoryNames few;
  for (size_t i = 0; i < all.size(); ++i)
    if (chosen[i] || (UpperForm(all[i].host, other) && uppers.count(other))) few.entries.push_back(all[i]);
  AssignDosNames(few);
  // Ten names or more after one another shorten the alias's basis and so meet names of other
  // keys: then the whole directory decides.
  bool exact = true;
  for (const auto& e : few.entries) exact = exact && !LongCollision(e);
  if (!exact) {
    few.entries = std::move(all);
    AssignDosNames(few);
  }
  for (const auto& e : few.entries)
    if (e.host == host) return e.dos;
  return DosNameFor(host);
}

std::shared_ptr<DirectoryNames> ReadDirectoryNames(int dirFd) {
  auto table = std::make_shared<DirectoryNames>();
  struct stat st {};
  if (fstat(dirFd, &st) == 0) {
    table->dev = st.st_dev;
    table->ino = st.st_ino;
    table->mtime = st.st_mtim;
    table->ctime = st.st_ctim;
  }
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return nullptr;
  }
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    table->entries.push_back({d->d_name, std::string()});
  }
  closedir(dir);
  AssignDosNames(*table);
  IndexDosNames(*table);
  return table;
}

namespace {

// A few recent directories: path resolution asks for the same parents again and again while a
// tree is walked. Bounded by the number of names held, so huge directories do not pile up.
std::list<std::shared_ptr<const DirectoryNames>> cache;
constexpr size_t kCacheTables = 32;
constexpr size_t kCacheNames = 400000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

void Trim() {
  size_t names = 0;
  size_t kept = 0;
  for (auto it = cache.begin(); it != cache.end();) {
    names += (*it)->entries.size();
    if (kept >= kCacheTables || (kept > 0 && names > kCacheNames)) {
      it = cache.erase(it);
    } else {
      ++kept;
      ++it;
    }
  }
}

}  // namespace

void RememberDirectoryNames(std::shared_ptr<const DirectoryNames> table) {
  if (!table) return;
  cache.remove_if([&](const auto& t) { return t->dev == table->dev && t->ino == table->ino; });
  cache.push_front(std::move(table));
  Trim();
}

void ForgetDirectoryNames() { cache.clear(); }

std::shared_ptr<const DirectoryNames> DirectoryNamesOf(int dirFd, bool fresh, bool* fromCache) {
  if (fromCache) *fromCache = false;
  struct stat st {};
  if (fstat(dirFd, &st) != 0) return nullptr;
  if (!fresh) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      const auto& t = *it;
      if (t->dev == st.st_dev && t->ino == st.st_ino) {
        if (SameTime(t->mtime, st.st_mtim) && SameTime(t->ctime, st.st_ctim)) {
          auto hit = t;
          cache.splice(cache.begin(), cache, it);
          if (fromCache) *fromCache = true;
          return hit;
        }
        break;
      }
    }
  }
  std::shared_ptr<const DirectoryNames> table = ReadDirectoryNames(dirFd);
  RememberDirectoryNames(table);
  return table;
}
