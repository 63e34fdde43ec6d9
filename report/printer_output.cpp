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
// Blocks of the size cp writes: the list file goes out at the rate of a plain copy.
constexpr size_t kListFileBlock = 128 * 1024;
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
  if (ReportToFile) {
    if (!listFileStream.Write(text) || (lineEnd && !listFileStream.Write(kLineEnd))) {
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
  buffer_.resize(kListFileBlock);
  filled_ = 0;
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
  if (filled_ == 0) return true;
  const size_t written = file_.BlockWrite(buffer_.data(), filled_);
  if (written < filled_ && !IoPending()) SetIoResult(kDiskWriteError);
  filled_ = 0;
  if (IoPending()) failed_ = true;
  return !failed_;
}

bool ListFileStream::Write(std::string_view text) {
  if (failed_ || !file_.IsOpen()) return false;
  while (!text.empty()) {
    const size_t room = buffer_.size() - filled_;
    const size_t part = std::min(room, text.size());
    std::memcpy(buffer_.data() + filled_, text.data(), part);
    filled_ += part;
    text.remove_prefix(part);
    if (filled_ == buffer_.size() && !Flush()) return false;
  }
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
  return true;
}

void ListFileStream::Discard() {
  // The pending code of the failure that led here belongs to the caller: it is kept aside.
  const int pending = IoResult();
  file_.DiscardScratch();
  DiscardIoResult();
  scratchName_.clear();
  filled_ = 0;
  buffer_ = std::vector<char>();
  if (pending != 0) SetIoResult(pending);
}

bool CheckEscape() {
  Keyboard& keyboard = TheKeyboard();
  if (!keyboard.KeyWaiting()) return false;
  return (keyboard.ReadKey() & 0xFF) == 27;
}

bool PrintText(std::string_view s) { return PrintRaw(s, false); }

bool PrintLine(std::string_view s) { return PrintRaw(s, true); }

void ResetPrinterOutputRunState() {
  ReportToFile = false;
  listFileStream.Discard();
  PrinterEndJob();
}
