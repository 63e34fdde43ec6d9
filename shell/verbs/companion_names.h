#pragma once
// The real names of a catalogue's entries, from the companion file beside it, for a reader
// that streams the catalogue: the companion's lines name node lines in ascending order, so one
// pass over both gives each node line its real name.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The companion's name for a catalogue's DOS name: the extension replaced by "LF" and the
// extension's first letter (DVLOG.CAT gives DVLOG.LFC), ".LFN" for a name without one; empty
// when that would be the catalogue's own name.
std::string CompanionNameOf(const std::string& catalogDosName);

class CompanionNames {
 public:
  // Reads the companion of the catalogue whose bytes are given. Its names are used only when it
  // was written for exactly these bytes (its size and hash) and is well formed; otherwise none
  // is, and Notice says why (nothing for a catalogue without a companion).
  void Open(const std::string& catalogDosName, std::string_view catalogBytes);
  // The same with the companion's bytes given (its name only for the notice).
  void Parse(std::string_view companion, std::string_view catalogBytes, const std::string& companionName);
  bool Used() const { return used_; }
  const std::string& Notice() const { return notice_; }
  // What is wrong with the companion, and the line of it where it lies (0: not a line of its
  // own, as a size and hash that are not the catalogue's).
  const std::string& Problem() const { return problem_; }
  uint64_t ProblemLine() const { return problemLine_; }
  // The real name of node line `line`, asked in ascending order; empty when it has none.
  std::string_view NameOf(uint64_t line);
  // Every name, by node line.
  const std::vector<std::pair<uint64_t, std::string>>& Names() const { return names_; }

 private:
  bool Refuse(uint64_t line, const std::string& why);
  std::vector<std::pair<uint64_t, std::string>> names_;
  size_t next_ = 0;
  bool used_ = false;
  std::string notice_, problem_;
  std::string companion_;  // its file name, for the notice
  uint64_t problemLine_ = 0;
};

// The XXH3 64-bit hash of bytes as the companion writes it: 16 lower-case hex digits.
std::string CatalogHashText(std::string_view bytes);
