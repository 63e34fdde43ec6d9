#pragma once
// TextFile: a DOS text file, read through its drive's source and written as a host file.
// Names are DOS paths ("A:\DIR\FILE.EXT", "FILE.EXT" in the current directory of the current
// drive), resolved through the drive map; names match without regard to case and aliases are
// accepted. Every operation sets the pending I/O result and does nothing while one is pending.
#include <cstdint>
#include <cstdio>
#include <string>

// A text file read and written the DOS way: lines end in CR LF when written; reading accepts
// CR LF, LF or CR, and stops at the end-of-file mark 0x1A.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::string& dosName);
  void Reset();    // open for reading
  void Rewrite();  // create or truncate, for writing
  // For writing a file that is replaced whole: the lines go to a scratch file beside it
  // (see DataFile::RewriteScratch), which Close flushes to the medium and renames over the
  // file when every line was written. A write that failed (a code pending at Close), or a file
  // never closed, leaves the old file as it was and no scratch file behind.
  void RewriteWhole();
  void Append();   // open for writing at the end
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Reads characters up to the end of the line (not past it), at most maxLen kept, the rest of
  // the line up to the line end is left for the next read (as Read of a string does).
  std::string ReadString(size_t maxLen);
  // Reads a whole line into a string of at most maxLen characters and moves past the line end.
  std::string ReadLine(size_t maxLen);
  // Moves past the rest of the line and its end (ReadLn without variables).
  void SkipLine();
  // Reads one character (line ends are characters too); 26 at the end of the file.
  uint8_t ReadChar();
  // Reads a number: skips blanks, tabs and line ends, takes characters up to the next blank or
  // control character. A malformed number (or one beyond 32 bits signed; "$" takes hex digits)
  // leaves 106 pending and gives 0. At the end: 0, no error.
  int64_t ReadInteger();
  double ReadReal();
  bool Eof();  // at the end of the file (or at the 0x1A mark)
  bool Eoln();
  // The text of the file open for reading ends after bytes more bytes, as at the 0x1A mark: a
  // reader of a format that holds so much at most never reads on through a file of gigabytes.
  void EndReadingAfter(uint64_t bytes) { readLeft_ = bytes; }

  void Write(const std::string& text);
  void WriteLine(const std::string& text);  // text + CR LF

 private:
  // False while a code is pending, or when the file is not open (103 is then left pending).
  bool ReadyForUse();
  int Peek();
  int Get();
  bool ReadReady();
  bool WriteReady();
  bool ReadToken(std::string& token);
  void Open(const char* mode);
  void DropScratch();
  std::string hostPath_;
  std::string dosName_;
  FILE* file_ = nullptr;
  bool writing_ = false;
  bool eofMark_ = false;
  uint64_t readLeft_ = UINT64_MAX;
  std::string scratch_;  // RewriteWhole: the scratch file written, and what it replaces
  std::string target_;
  bool targetExists_ = false;
};
