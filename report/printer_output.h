#pragma once
// Where a report's text goes: the printer (the --printer target, tested before every write and
// held with "PRINTER NOT READY" while it fails) or the list file on disk. The report writes
// through PrintText and PrintLine only; a false result from either means stop.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/data_file.h"

// Output goes to the list file instead of the printer. Set by the print dialog, cleared at the
// start of every dialog and when the list file is closed.
extern bool ReportToFile;

// The printer as a stream of raw bytes for one report: the job starts with the first write and
// goes to the printer when the report ends.
class PrinterStream {
 public:
  bool Write(std::string_view bytes);
  // False when the job did not end well (the print command failed).
  bool EndReport();
};

// The list file of a report. Its lines go to a scratch file beside the list file, in large
// blocks, and the scratch file takes the list file's name only when the report ends: an older
// list file of that name stays as it was until then, and whatever a failure leaves of the new
// one is erased.
class ListFileStream {
 public:
  ListFileStream() = default;
  ~ListFileStream();
  ListFileStream(const ListFileStream&) = delete;
  ListFileStream& operator=(const ListFileStream&) = delete;

  // Creates the scratch file for dosName; false (the code pending) when it cannot be created.
  bool Open(const std::string& dosName);
  bool IsOpen() const { return file_.IsOpen(); }
  // False (the code pending, the stream failed) when a block could not be written.
  bool Write(std::string_view text);
  // Writes what is left and puts the file in place under its name; false (the code pending)
  // when that failed, the older file then kept. A stream that failed is only discarded.
  bool Close();
  // Drops the scratch file, leaving any older list file as it was.
  void Discard();

 private:
  bool Flush();
  DataFile file_;
  std::string dosName_;
  std::string scratchName_;
  std::vector<char> buffer_;  // the block being filled, of its full size while the file is open
  size_t filled_ = 0;
  bool failed_ = false;
};

extern PrinterStream printerStream;
extern ListFileStream listFileStream;

// True when a key was waiting and it was Esc; a waiting key is taken whatever it is.
bool CheckEscape();
// True when printing may go on. While the printer reports an I/O error the menu rows say
// "PRINTER NOT READY" and wait for a key: any key tests the printer again, Esc gives up (false).
// With the printer ready, false when Esc was typed.
bool PrinterReady();
// Sends s to the list file or the printer; false means stop the report (Esc, the printer given
// up, a list file write error, which is shown in the I/O error box).
bool PrintText(std::string_view s);
// PrintText of s followed by a line end (CR LF).
bool PrintLine(std::string_view s);
// "PRINTER NOT READY" on the menu rows until a key is pressed: the report's end when the print
// job itself failed.
void ShowPrinterNotReady();

// The printer output's run state as the program begins: output to the printer, no stream open.
void ResetPrinterOutputRunState();
