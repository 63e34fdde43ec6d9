// Host names as DOS 8.3 names: valid names upper-cased, others given stable aliases.
#include "platform/files/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <list>
#include <unordered_set>

#include "platform/files/dir_search.h"
#include "platform/text/cp437.h"
#include "platform/text/name_fold.h"

namespace {

// Characters DOS accepts in a name besides letters and digits.
bool IsDosPunctuation(unsigned char ch) { return std::strchr("!#$%&'()-@^_`{}~", ch) != nullptr && ch != 0; }

bool IsDosNameChar(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || IsDosPunctuation(ch) || ch >= 0x80;
}

// A host name longer than this is no 8.3 name in any form: twelve characters of the code page,
// none more than three bytes in UTF-8. Long names are told so before they are looked at.
constexpr size_t kLongestDosHostName = 12 * 3;

// The name as DOS writes it when it is one: its CP437 form, already a valid 8.3 name as it
// stands (upper case). Such a name claims itself before any other can take it.
bool InDosForm(std::string_view host, std::string& form) {
  return host.size() <= kLongestDosHostName && Cp437FormOf(host, form) && IsDosName(form);
}

// The upper-cased CP437 form when the name would take it (every character in CP437, a valid 8.3
// name once upper-cased).
bool UpperForm(std::string_view host, std::string& upper) {
  if (host.size() > kLongestDosHostName || !Cp437FormOf(host, upper)) return false;
  for (char& ch : upper) ch = static_cast<char>(UpCaseChar(static_cast<uint8_t>(ch)));
  return IsDosName(upper);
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
// Writes at most limit characters to out; gives how many.
size_t PutAliasChars(std::string_view part, size_t limit, char* out) {
  size_t n = 0;
  for (size_t i = 0; i < part.size() && n < limit;) {
    unsigned char ch = static_cast<unsigned char>(part[i]);
    size_t len = 1;
    if (ch >= 0x80) {
      // One "_" for a whole UTF-8 sequence; a stray byte counts alone.
      size_t want = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
      size_t j = 1;
      while (j < want && i + j < part.size() && (static_cast<unsigned char>(part[i + j]) & 0xC0) == 0x80) ++j;
      len = j == want ? want : 1;
      out[n++] = '_';
    } else if (ch == ' ' || ch == '.') {
      // dropped, as VFAT does
    } else {
      ch = UpCaseAscii(ch);
      out[n++] = IsDosNameChar(ch) ? static_cast<char>(ch) : '_';
    }
    i += len;
  }
  return n;
}

std::string AliasChars(std::string_view part, size_t limit) {
  char out[16];
  return std::string(out, PutAliasChars(part, std::min<size_t>(limit, sizeof out), out));
}

// Expands a name or mask part to its fixed-width field, "*" filling the rest with "?".
void ExpandField(std::string_view part, size_t width, char* out) {
  size_t n = 0;
  for (size_t i = 0; i < part.size() && n < width; ++i) {
    if (part[i] == '*') {
      while (n < width) out[n++] = '?';
      return;
    }
    out[n++] = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(part[i])));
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
  for (char& ch : out) ch = static_cast<char>(UpCaseAscii(static_cast<uint8_t>(ch)));
  return out;
}

std::string DosNameUpper(std::string_view dosName) {
  std::string out(dosName);
  for (char& ch : out) ch = static_cast<char>(UpCaseChar(static_cast<uint8_t>(ch)));
  return out;
}

bool Cp437FormOf(std::string_view host, std::string& form) {
  form.clear();
  for (size_t i = 0; i < host.size();) {
    const auto lead = static_cast<uint8_t>(host[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      form += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Strict UTF-8: the form must give back the very bytes of the host name.
    const size_t length = Utf8SequenceLength(host, i);
    if (length == 0) return false;
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) cp = cp << 6 | (static_cast<uint8_t>(host[i + k]) & 0x3F);
    // Only the high half: the symbols CP437 shows for control bytes are no characters of a name.
    const int ch = UnicodeToCp437(cp);
    if (ch < 0x80) return false;
    form += static_cast<char>(ch);
    i += length;
  }
  return true;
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

  char tail[16];
  int tailLength = 0;
  {
    char digits[12];
    int d = 0;
    for (unsigned v = static_cast<unsigned>(collision < 1 ? 1 : collision); v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
    tail[tailLength++] = '~';
    while (d > 0) tail[tailLength++] = digits[--d];
  }
  size_t room = tailLength < 8 ? 8 - static_cast<size_t>(tailLength) : 0;
  size_t hexDigits = std::min<size_t>(4, room);
  size_t basis = std::min<size_t>(2, room - hexDigits);

  uint32_t h = NameHash(hostName);
  uint16_t h16 = static_cast<uint16_t>((h >> 16) ^ (h & 0xFFFF));
  static const char kHex[] = "0123456789ABCDEF";
  char alias[32];
  size_t n = PutAliasChars(base, basis, alias);
  for (size_t d = 0; d < hexDigits; ++d) alias[n++] = kHex[(h16 >> (12 - 4 * d)) & 0xF];
  std::memcpy(alias + n, tail, static_cast<size_t>(tailLength));
  n += static_cast<size_t>(tailLength);
  char extension[4];
  const size_t extLength = PutAliasChars(ext, 3, extension);
  if (extLength > 0) {
    alias[n++] = '.';
    std::memcpy(alias + n, extension, extLength);
    n += extLength;
  }
  return std::string(alias, n);
}

std::string DosNameFor(const std::string& hostName, int collision) {
  std::string upper;
  if (collision <= 1 && UpperForm(hostName, upper)) return upper;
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
  std::string form;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (InDosForm(e.host, form)) {
      e.dos = form;
      taken.emplace(e.dos, i);
    } else {
      rest.push_back(i);
    }
  }
  std::sort(rest.begin(), rest.end(), [&](size_t a, size_t b) { return entries[a].host < entries[b].host; });
  std::vector<size_t> aliased;
  for (size_t i : rest) {
    Entry& e = entries[i];
    if (UpperForm(e.host, form) && taken.emplace(form, i).second) {
      e.dos = form;
      continue;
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

namespace {

// Names with a number each, found by hashing (open addressing, one allocation): the names are
// views of strings that stay where they are while the index is used.
class NameIndex {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  explicit NameIndex(size_t expected) {
    size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.resize(capacity);
    mask_ = capacity - 1;
  }
  uint32_t Find(std::string_view name) const {
    for (size_t at = Hash(name) & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.number == kNone) return kNone;
      if (slot.name == name) return slot.number;
    }
  }
  // The name with its number; an existing name keeps its place and takes the new number.
  void Set(std::string_view name, uint32_t number) {
    for (size_t at = Hash(name) & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.number == kNone || slot.name == name) {
        slot.name = name;
        slot.number = number;
        return;
      }
    }
  }

 private:
  struct Slot {
    std::string_view name;
    uint32_t number = kNone;
  };
  static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

}  // namespace

void AssignDosNames(DirectoryNames& table) {
  using Entry = DirectoryNames::Entry;
  auto& entries = table.entries;
  table.byDosName.clear();
  const uint32_t count = static_cast<uint32_t>(entries.size());
  // The names given out, by name (views of the entries' own dos strings, which stay put).
  NameIndex claimed(count);
  std::vector<uint32_t> upperCased, aliased;
  // Names already in DOS form claim themselves first: no other entry can take them away.
  std::string form;
  for (uint32_t i = 0; i < count; ++i) {
    Entry& e = entries[i];
    if (InDosForm(e.host, form)) {
      e.dos = form;
      claimed.Set(e.dos, i);
    } else if (UpperForm(e.host, form)) {
      e.dos = form;
      upperCased.push_back(i);
    } else {
      aliased.push_back(i);
    }
  }
  // Of the names that upper-case alike, the first in byte order takes the upper-cased name,
  // unless a name in DOS form holds it; the others get aliases.
  NameIndex first(upperCased.size());
  for (uint32_t i : upperCased) {
    const Entry& e = entries[i];
    if (claimed.Find(e.dos) != NameIndex::kNone) continue;
    const uint32_t best = first.Find(e.dos);
    if (best == NameIndex::kNone || e.host < entries[best].host) first.Set(e.dos, i);
  }
  std::vector<bool> takesUpper(count, false);
  for (uint32_t i : upperCased) takesUpper[i] = first.Find(entries[i].dos) == i;
  for (uint32_t i : upperCased) {
    if (takesUpper[i]) {
      claimed.Set(entries[i].dos, i);
    } else {
      entries[i].dos.clear();
      aliased.push_back(i);
    }
  }

  // Aliases: names whose first aliases differ never meet (below ten collisions, where the basis
  // shortens), so only names that share one are numbered among themselves, in byte order.
  for (uint32_t i : aliased) entries[i].dos = DosAliasFor(entries[i].host, 1);
  NameIndex firstAlias(aliased.size());
  std::vector<uint32_t> sharing(count, 0);  // for the first name of each first alias: how many
  for (uint32_t i : aliased) {
    const uint32_t holder = firstAlias.Find(entries[i].dos);
    if (holder == NameIndex::kNone) firstAlias.Set(entries[i].dos, i);
    ++sharing[holder == NameIndex::kNone ? i : holder];
  }
  std::vector<std::pair<uint32_t, uint32_t>> crowded;  // (first name of the alias, name)
  for (uint32_t i : aliased) {
    const uint32_t holder = firstAlias.Find(entries[i].dos);
    if (sharing[holder] == 1 && claimed.Find(entries[i].dos) == NameIndex::kNone) continue;
    crowded.emplace_back(holder, i);
  }
  std::sort(crowded.begin(), crowded.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : entries[a.second].host < entries[b.second].host;
  });
  for (uint32_t i : aliased) {
    const uint32_t holder = firstAlias.Find(entries[i].dos);
    if (sharing[holder] == 1 && claimed.Find(entries[i].dos) == NameIndex::kNone) claimed.Set(entries[i].dos, i);
  }
  for (const auto& [holder, i] : crowded) {
    Entry& e = entries[i];
    int n = 1;
    while (n < 10 && claimed.Find(e.dos = DosAliasFor(e.host, n)) != NameIndex::kNone) ++n;
    if (n == 10) {
      // Ten and more: the long way, every name in byte order.
      AssignDosNamesInOrder(table);
      return;
    }
    claimed.Set(e.dos, i);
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
  return VisitHostNames(dirFd, [&entries](std::string_view name) { entries.push_back({std::string(name), std::string()}); });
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

// Whether a spelling of upper other than host, sorting before it, exists in the directory (it
// would take the upper-cased name first); "unknown" when there are too many to look for.
enum class Spellings { kNone, kOne, kTooMany };
Spellings EarlierSpelling(int dirFd, const std::string& host, const std::string& upper) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < upper.size(); ++i)
    if (LowCaseChar(static_cast<uint8_t>(upper[i])) != static_cast<uint8_t>(upper[i])) letters.push_back(i);
  if (letters.size() > 6) return Spellings::kTooMany;
  for (uint32_t lower = 0; lower < (1u << letters.size()); ++lower) {
    std::string form = upper;
    for (size_t b = 0; b < letters.size(); ++b)
      if (lower & (1u << b)) form[letters[b]] = static_cast<char>(LowCaseChar(static_cast<uint8_t>(upper[letters[b]])));
    const std::string spelled = Cp437NameToUtf8(form);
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

bool VisitHostNames(int dirFd, const std::function<void(std::string_view)>& visit) {
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  while (dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    visit(d->d_name);
  }
  closedir(dir);
  return true;
}

bool SpellingOf(int dirFd, const std::string& dosName, std::string& host) {
  host.clear();
  // Each letter of the code page and its other case are the same number of bytes in UTF-8, so
  // every spelling is as long as the name's own host form: the length tells most names apart.
  const size_t length = Cp437NameToUtf8(dosName).size();
  bool found = false;
  std::string form;
  const bool read = VisitHostNames(dirFd, [&](std::string_view name) {
    if (name.size() != length || (found && name >= host)) return;
    if (UpperForm(name, form) && form == dosName) {
      host.assign(name);
      found = true;
    }
  });
  return read && found;
}

std::string DosNameIn(int dirFd, const std::string& host) {
  std::string form;
  if (InDosForm(host, form)) return form;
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

namespace {

// The cached table of the directory when it is up to date, moved to the front; else null.
std::shared_ptr<const DirectoryNames> FromCache(const struct stat& st) {
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    const auto& t = *it;
    if (t->dev != st.st_dev || t->ino != st.st_ino) continue;
    if (!SameTime(t->mtime, st.st_mtim) || !SameTime(t->ctime, st.st_ctim)) return nullptr;
    auto hit = t;
    cache.splice(cache.begin(), cache, it);
    return hit;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const DirectoryNames> CachedDirectoryNames(int dirFd) {
  struct stat st {};
  return fstat(dirFd, &st) == 0 ? FromCache(st) : nullptr;
}

std::shared_ptr<const DirectoryNames> DirectoryNamesOf(int dirFd, bool fresh, bool* fromCache) {
  if (fromCache) *fromCache = false;
  struct stat st {};
  if (fstat(dirFd, &st) != 0) return nullptr;
  if (!fresh) {
    if (auto hit = FromCache(st)) {
      if (fromCache) *fromCache = true;
      return hit;
    }
  }
  std::shared_ptr<const DirectoryNames> table = ReadDirectoryNames(dirFd);
  RememberDirectoryNames(table);
  return table;
}
