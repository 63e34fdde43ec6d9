#pragma once
// The companion file of a catalogue: the real names of its entries kept beside the 8.3
// catalogue, which stays byte for byte what any reader of the DOS format reads, as VFAT keeps a
// long name beside the short entry. Text in UTF-8, every line ending in LF:
//
//   DORVANE REAL NAMES 1
//   catalog NAME      the catalogue's file name as it was written (its last path part)
//   size BYTES        the catalogue file's size, decimal
//   hash HEX          the XXH3 64-bit hash of the catalogue file's bytes, 16 lower-case digits
//   names COUNT       how many name lines follow
//   N<TAB>NAME        one line a real name, N (from 1) the number of its node's line in the
//   ...               catalogue file (comment lines count), in ascending order of N
//   end
//
// In NAME (and the catalogue's name) "\" is written "\\", TAB "\t", LF "\n", CR "\r" and any
// other byte below 0x20, and 0x7F, "\xHH" (upper-case hex digits); every other byte as it is.
// A companion names one catalogue by its size and hash: beside any other (a catalogue changed
// since, or written by another program) it is not used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class DataFile;

// The companion's name beside a catalogue: the extension of the file-name part replaced by
// "LF" and the first letter of that extension (DVLOG.CAT: DVLOG.LFC, DVLOG.BAK: DVLOG.LFB),
// ".LFN" for a name without one. Empty when that would be the catalogue itself (X.LFL): such
// a catalogue has no companion.
std::string CompanionName(const std::string& catalogName);

// What the head of a companion says.
struct CompanionHead {
  std::string catalogName;
  uint64_t catalogBytes = 0;
  uint64_t catalogHash = 0;
  uint64_t names = 0;
};

// Writes a companion to file (open for writing, a scratch file as a rule) in large blocks
// behind the caller: the head, then the name lines next gives in turn (false after the last;
// head.names of them, in ascending order of N), then "end". The first failure is left pending.
void WriteCompanionText(DataFile& file, const CompanionHead& head,
                        const std::function<bool(uint32_t& line, std::string_view& name)>& next);

// Reads a companion line by line: the head when it is opened, then its names in order, each
// line checked as it comes. Whether the file is whole and well formed is known only at its end.
class CompanionReader {
 public:
  enum class State : uint8_t {
    kMissing,     // there is no companion file
    kReading,     // the head was read; names follow
    kWhole,       // every name was read and the file ended as it must
    kDamaged,     // a line is not as written, N out of order, the count wrong, the file cut
    kUnreadable,  // the file could not be opened or read
  };
  CompanionReader();
  ~CompanionReader();
  CompanionReader(const CompanionReader&) = delete;
  CompanionReader& operator=(const CompanionReader&) = delete;

  // Opens the companion dosName and reads its head; false (and the state says why) when there
  // is none, it cannot be read or its head is damaged. Leaves no code pending.
  bool Open(const std::string& dosName);
  const CompanionHead& Head() const { return head_; }
  // The size of the companion file: more than the bytes of all its names.
  uint64_t FileBytes() const { return fileBytes_; }
  // The next name line: its N, above the one before, and its name's bytes (valid until the
  // next call). False after the last one and on damage: the state then says which.
  bool Next(uint32_t& line, std::string_view& name);
  State GetState() const { return state_; }
  // Damaged: what is wrong, and the number (from 1) of the companion's line where it lies (the
  // line that is missing or cut, when the file ends too soon).
  const char* Damage() const { return damage_; }
  uint64_t DamageLine() const { return damageLine_; }
  // Whether the rest may be read on another thread (see DataFile::ReadsAlone); from then on
  // only that thread calls Next until it is joined.
  bool ReadsAlone() const;
  // Keeps the file open until the reader goes, though its reading ends before: another thread
  // reads it, and the thread that opened it closes it, in the order of its own calls.
  void CloseWhenGone() { closeWhenGone_ = true; }

 private:
  // The next line without its LF; false at the end of the file (a last line without its LF
  // is damage) or on a read error.
  bool ReadLine(std::string_view& line);
  // Next for the common line the buffer holds whole, with a name of no escapes, read in place
  // in one pass; false (nothing taken) for any other, which Next then reads line by line.
  bool PlainNameLine(uint32_t& line, std::string_view& name);
  bool Refill();
  bool ReadHead();
  // Ends the reading in state (a state of damage stays what it was) and closes the file.
  void Finish(State state);
  // Finish as damaged, at line (0: the line just read) for the reason why; false.
  bool Damaged(const char* why, uint64_t line = 0);

  std::unique_ptr<DataFile> file_;
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  std::string carry_;  // a line the buffer's end cut, put together here
  std::string name_;   // a name that held escapes, as its bytes
  CompanionHead head_;
  uint64_t fileBytes_ = 0;
  uint64_t read_ = 0;  // name lines read so far
  uint32_t lastLine_ = 0;
  uint64_t linesRead_ = 0;
  const char* damage_ = "";
  uint64_t damageLine_ = 0;
  State state_ = State::kMissing;
  bool closeWhenGone_ = false;
};
