#pragma once
// The real names of a catalogue's entries, from the companion file beside it, for a verb that
// streams the catalogue: the companion's lines name node lines in ascending order, so one pass
// over both gives each node line its real name. The companion is read by the catalogue's own
// reader (CompanionReader) and told apart from another catalogue's by the same size and hash.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CompanionReader;

class CompanionNames {
 public:
  CompanionNames();
  ~CompanionNames();

  // Reads the companion of the catalogue catalogDosName, whose bytes are given, through to its
  // end, handing each name to seen (when given) as it comes. Its names are used only when it
  // was written for exactly these bytes and is whole and well formed; otherwise none is (what
  // seen was given is to be forgotten), and Notice says why (nothing for a catalogue without a
  // companion).
  void Open(const std::string& catalogDosName, std::string_view catalogBytes,
            const std::function<void(uint32_t line, std::string_view name)>& seen = {});
  bool Used() const { return used_; }
  const std::string& Notice() const { return notice_; }
  // The companion's file name, as the notices name it.
  const std::string& FileName() const { return fileName_; }
  // What is wrong with the companion, and the line of it where it lies (0: not a line of its
  // own, as a size and hash that are not the catalogue's).
  const std::string& Problem() const { return problem_; }
  uint64_t ProblemLine() const { return problemLine_; }
  // Whether it is a companion of another catalogue (or of this one before it was changed).
  bool Changed() const { return changed_; }
  // The real name of node line `line`, asked in ascending order (the companion read a second
  // time alongside); empty when it has none or the companion is not used.
  std::string_view NameOf(uint64_t line);

 private:
  void Refuse(uint64_t line, const std::string& why);

  std::string dosName_;  // the companion's
  std::string fileName_;
  uint64_t bytes_ = 0, hash_ = 0;  // the catalogue's
  bool used_ = false, changed_ = false;
  std::string notice_, problem_;
  uint64_t problemLine_ = 0;
  // The second reading, and the name it holds that no line has asked for yet.
  std::unique_ptr<CompanionReader> names_;
  bool pending_ = false;
  uint32_t pendingLine_ = 0;
  std::string_view pendingName_;
};
