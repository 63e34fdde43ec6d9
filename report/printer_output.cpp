#include "report/printer_output.h"

#include <algorithm>
#include <cstring>

#include "platform/files/io_result.h"
#include "platform/run/printer.h"
#include "platform/terminal/keyboard.h"
#include "ui/failure_boxes.h"
#include "ui/menu_bar.h"
#include "ui/screen_helpers.h"

bool ReportToFile = false;
PrinterStream printerStream;
ListFileStream listFileStream;

namespace {

// The caller of its own that takes a report, when it has set one (SetReportSink).
std::function<bool(std::string_view)> reportSink;

// Blocks of half a megabyte, as the catalogue's: few calls, and the medium writes each while
// the next is made.
constexpr size_t kListFileBlock = 512 * 1024;
constexpr const char* kLineEnd = "\r\n";
// How long the printer takes the job between two looks for Esc.
constexpr int kSendSliceMs = 50;

// Shows the two lines and waits for a key (mouse buttons count as Enter and Esc).
KeyWord NotReadyMessage() {
  ClearMenuRows();
  WriteHighlighted(18, 22, "          PRINTER NOT READY                  ");
  WriteHighlighted(18, 23, "... please fix and press any key to continue.");
  return WaitKey();
}

// Text, with a line end when lineEnd: the list file takes both in its buffer, the printer
// gets them in one write.
bool PrintRaw(std::string_view text, bool lineEnd) {
  if (reportSink) return reportSink(text) && (!lineEnd || reportSink(kLineEnd));
  if (ReportToFile) {
    if (!(lineEnd ? listFileStream.WriteLine(text) : listFileStream.Write(text))) {
      IoErrorBox();
      return false;
    }
    return !CheckEscape();
  }
  if (CheckEscape()) return false;
  if (!printerStream.Write(text) || (lineEnd && !printerStream.Write(kLineEnd))) {
    IoErrorBox();
    return false;
  }
  return true;
}
}  // namespace

bool PrinterStream::Write(std::string_view bytes) { return PrinterSpool(bytes); }

bool PrinterStream::EndReport() {
  for (;;) {
    switch (PrinterSend(kSendSliceMs)) {
      case PrinterProgress::kPrinted:
        return true;
      case PrinterProgress::kSending:
        if (!CheckEscape()) continue;
        break;
      case PrinterProgress::kNotReady: {
        // What the printer could not get is kept: once the user has fixed it, any key sends it.
        const KeyWord key = NotReadyMessage();
        ClearMenuRows();
        if ((key & 0xFF) != 27) continue;
        break;
      }
    }
    PrinterEndJob();
    DiscardIoResult();
    return false;
  }
}

void PrinterStream::Discard() { PrinterEndJob(); }

ListFileStream::~ListFileStream() { Discard(); }

bool ListFileStream::Open(const std::string& dosName) {
  Discard();
  failed_ = false;
  dosName_ = dosName;
  block_ = WriteBlock(kListFileBlock);
  // A link at the list file's name is replaced, never written through.
  scratchName_ = file_.RewriteScratch(dosName, false);
  if (IoPending() || !file_.IsOpen()) {
    // A file not opened without a code of its own is still a file that cannot be created.
    if (!IoPending()) SetIoResult(kDiskWriteError);
    Discard();
    return false;
  }
  return true;
}

bool ListFileStream::Flush() {
  if (failed_) return false;
  if (block_.used == 0) return true;
  // Written (and its flush to the medium started) while the next block is made; a failure
  // comes back at a later block or at the end.
  file_.BlockWriteBehind(block_);
  if (IoPending()) failed_ = true;
  return !failed_;
}

bool ListFileStream::Write(std::string_view text) {
  if (failed_ || !file_.IsOpen()) return false;
  while (!text.empty()) {
    const size_t part = std::min(block_.capacity - block_.used, text.size());
    std::memcpy(block_.data.get() + block_.used, text.data(), part);
    block_.used += part;
    text.remove_prefix(part);
    if (block_.used == block_.capacity && !Flush()) return false;
  }
  return true;
}

bool ListFileStream::WriteLine(std::string_view text) {
  const size_t length = text.size() + 2;
  if (failed_ || !file_.IsOpen() || block_.capacity - block_.used <= length) return Write(text) && Write(kLineEnd);
  // The block has room for the line and more: one copy, and the block is not full after it.
  char* p = block_.data.get() + block_.used;
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\r';
  p[text.size() + 1] = '\n';
  block_.used += length;
  return true;
}

bool ListFileStream::Close() {
  if (!file_.IsOpen()) return false;
  // A stream that failed was reported when it failed: what it holds is only dropped.
  if (failed_ || !Flush()) {
    Discard();
    return false;
  }
  file_.CommitScratch();
  if (IoPending()) {
    Discard();
    return false;
  }
  scratchName_.clear();
  block_ = WriteBlock();
  return true;
}

void ListFileStream::Discard() {
  // The pending code of the failure that led here belongs to the caller: it is kept aside.
  const int pending = IoResult();
  file_.DiscardScratch();
  DiscardIoResult();
  scratchName_.clear();
  block_ = WriteBlock();
  if (pending != 0) SetIoResult(pending);
}

bool CheckEscape() {
  Keyboard& keyboard = TheKeyboard();
  if (!keyboard.KeyWaiting()) return false;
  return (keyboard.ReadKey() & 0xFF) == keys::kEscChar;
}

void SetReportSink(std::function<bool(std::string_view bytes)> sink) { reportSink = std::move(sink); }
bool ReportToSink() { return static_cast<bool>(reportSink); }

bool PrintText(std::string_view s) { return PrintRaw(s, false); }

bool PrintLine(std::string_view s) { return PrintRaw(s, true); }

void ResetPrinterOutputRunState() {
  ReportToFile = false;
  listFileStream.Discard();
  PrinterEndJob();
}
