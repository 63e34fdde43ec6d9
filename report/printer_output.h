#pragma once
// Where a report's text goes: the printer (the --printer target: the report is made into one
// print job, which is handed to the printer once it is whole and held with "PRINTER NOT READY"
// while the printer fails it) or the list file on disk. The report writes through PrintText and
// PrintLine only; a false result from either means stop.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/data_file.h"

// Output goes to the list file instead of the printer. Set by the print dialog, cleared at the
// start of every dialog and when the list file is closed.
extern bool ReportToFile;

// The printer as a stream of raw bytes for one report: the job starts with the first write and
// goes to the printer when the report ends.
class PrinterStream {
 public:
  // False (the code pending) when the job cannot take the bytes.
  bool Write(std::string_view bytes);
  // Hands the job to the printer. While the printer fails it the menu rows say "PRINTER NOT
  // READY" and wait for a key: any key tries again, Esc gives up; Esc while the printer takes
  // it gives up too. True when it was printed; a job given up is ended.
  bool EndReport();
  // Drops the job unprinted.
  void Discard();
};

// The list file of a report. Its lines go to a scratch file beside the list file, in large
// blocks written behind the making of the next one, and the scratch file takes the list file's
// name only when the report ends: an older list file of that name stays as it was until then,
// and whatever a failure leaves of the new one is erased.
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
  // Write of text and a line end (CR LF).
  bool WriteLine(std::string_view text);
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
  WriteBlock block_;  // the block being filled, of its full size while the file is open
  bool failed_ = false;
};

extern PrinterStream printerStream;
extern ListFileStream listFileStream;

// A report for a caller of its own in place of the printer or a list file (the shell's report
// on standard output): the bytes a list file would get, handed over as they are made; false
// from the sink stops the report. Empty: none.
void SetReportSink(std::function<bool(std::string_view bytes)> sink);
bool ReportToSink();

// True when a key was waiting and it was Esc; a waiting key is taken whatever it is.
bool CheckEscape();
// Sends s to the list file or into the printer's job; false means stop the report (Esc, a
// write error, which is shown in the I/O error box). Esc is looked for after a list file write
// and before the printer's, so the text of a write stopped by Esc is not in the job.
bool PrintText(std::string_view s);
// PrintText of s followed by a line end (CR LF).
bool PrintLine(std::string_view s);

// The printer output's run state as the program begins: output to the printer, no stream open.
void ResetPrinterOutputRunState();
