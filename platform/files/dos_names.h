#pragma once
// How host names appear as DOS names, and the name table of one host directory. Used by the
// directory search and the path resolution of the DOS services only.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// ASCII letters upper-cased; other bytes kept (DOS upper-cases names this way for the
// characters a host name can keep).
std::string DosUpper(std::string_view name);
// A DOS name (code page 437) upper-cased with the code page's case table.
std::string DosNameUpper(std::string_view dosName);
// The host name in code page 437 when every character of it is one the code page has: ASCII as
// it is, each other character its byte of the high half (the host holds "ÄRGER.TXT" in UTF-8,
// DOS as 8E 52 47 45 52 ...). False for a character CP437 lacks, a control character and bytes
// that are no UTF-8: such a name only ever has an alias. Cp437NameToUtf8 gives the host name back.
bool Cp437FormOf(std::string_view hostName, std::string& form);
// The VFAT-style alias of a host name: up to two letters of the name, hex digits of a hash of the
// whole name, "~" and the collision number, then up to three characters of the last extension.
std::string DosAliasFor(std::string_view hostName, int collision);

// The host names of one directory with the DOS name each is reported under.
struct DirectoryNames {
  struct Entry {
    std::string host;
    std::string dos;
  };
  std::vector<Entry> entries;                          // directory order
  std::unordered_map<std::string, size_t> byDosName;  // DOS name -> index in entries
  // Identity of the directory when the table was made, to tell when it is out of date.
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};

  // DOS name of a host entry (linear: for the rare lookups that start from a host name).
  const std::string* DosOf(std::string_view host) const;
};

// Gives every host name its DOS name: names whose code page 437 form is a valid 8.3 name as
// written (upper case) keep it, the other names made of CP437 characters that are valid 8.3 names
// once upper-cased take that name unless it is taken, everything else gets an alias with
// the lowest free collision number. Ties go in byte order of the host names, so the outcome never
// depends on the order in which the directory lists them. (byDosName is left empty.)
void AssignDosNames(DirectoryNames& table);
// The same rule worked through name by name in byte order: what AssignDosNames gives, slowly.
void AssignDosNamesInOrder(DirectoryNames& table);
// Fills byDosName from the names given.
void IndexDosNames(DirectoryNames& table);

// The DOS name one host entry of the directory dirFd is reported under, without naming every
// other entry: a name in DOS form is its own; a name that only needs upper-casing is checked
// against the few spellings that could take that name first; any other name reads the
// directory's names (nothing more) and settles the alias among those that could share it.
std::string DosNameIn(int dirFd, const std::string& host);

// Calls visit with each name of the directory open as dirFd, in the order the host lists them
// ("." and ".." left out); false when the directory cannot be read.
bool VisitHostNames(int dirFd, const std::function<void(std::string_view)>& visit);
// The host entry of the directory dirFd that a valid DOS name without "~" is reported for,
// found with one pass over the names and no aliases: no alias is such a name, so only a host
// name that upper-cases to it can hold it, the first of them in byte order (the name in DOS
// form, when there is one, sorts first). False when no name of the directory spells it.
bool SpellingOf(int dirFd, const std::string& dosName, std::string& host);

// Reads the directory open as dirFd (one pass) and names its entries.
std::shared_ptr<DirectoryNames> ReadDirectoryNames(int dirFd);
// The name table of a directory, from a small cache while the directory is unchanged.
// fresh: always read again (and replace the cached one).
// fromCache: set to whether the table came from the cache.
std::shared_ptr<const DirectoryNames> DirectoryNamesOf(int dirFd, bool fresh = false, bool* fromCache = nullptr);
// The table of the directory when the cache holds one that is up to date; null otherwise (nothing
// is read).
std::shared_ptr<const DirectoryNames> CachedDirectoryNames(int dirFd);
// Puts a table just read into the cache.
void RememberDirectoryNames(std::shared_ptr<const DirectoryNames> table);
void ForgetDirectoryNames();
