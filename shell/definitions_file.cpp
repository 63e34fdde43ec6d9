#include "shell/definitions_file.h"

#include <cstdint>
#include <string>

#include "platform/files/io_result.h"
#include "platform/files/text_file.h"
#include "platform/files/write_lock.h"
#include "platform/run/settings.h"
#include "platform/text/capacities.h"
#include "ui/failure_boxes.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"

namespace {

constexpr const char* kPrinterMarker = "PRINTER_SETUP_STRING";
constexpr uint64_t kMostReadOfDefinitions = uint64_t{1} << 20;
constexpr uint8_t kEndOfFile = 26;

// Reads the values of a definitions file the way the DOS text services do. Once a bad number
// has left its code pending, the services read nothing: numbers give 0, strings empty text
// and characters the end-of-file character, so every later setting takes those values.
class DefinitionsReader {
 public:
  explicit DefinitionsReader(TextFile& file) : file_(file) {}

  // A number alone on its line; the rest of the line is skipped.
  int64_t Number() {
    int64_t value = RawNumber();
    if (!IoPending()) file_.SkipLine();
    return value;
  }
  // A number followed by more on the same line.
  int64_t RawNumber() {
    if (IoPending()) return 0;
    int64_t value = file_.ReadInteger();
    return IoPending() ? 0 : value;
  }
  bool Flag() { return Number() != 0; }
  // A string of at most maxLen characters; the rest of its line is skipped.
  std::string String(size_t maxLen) {
    if (IoPending()) return {};
    std::string text = file_.ReadLine(maxLen);
    return IoPending() ? std::string() : text;
  }
  uint8_t Char() {
    if (IoPending()) return kEndOfFile;
    uint8_t ch = file_.ReadChar();
    return IoPending() ? kEndOfFile : ch;
  }
  void Skip() {
    if (!IoPending()) file_.SkipLine();
  }

 private:
  TextFile& file_;
};

int16_t ToInt16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
uint8_t ToByte(int64_t value) { return static_cast<uint8_t>(value); }

std::string PadTo(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(int64_t value, size_t width) {
  std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// The width right-aligned in four characters; one that fills them or more is written in full
// after a blank, since digits run straight on from the column would read as one number.
std::string WidthField(int64_t width) {
  std::string digits = std::to_string(width);
  return digits.size() >= 4 ? " " + digits : RightAligned(width, 4);
}

// The line of a file name holds 80 characters, as the reader takes them. A longer host name
// (given on the command line) would read back cut, naming another file, so it is not stored:
// the line holds the built-in name of the field instead, which names no file of the user's
// that the program would not use anyway.
std::string StoredName(const std::string& name, const std::string& builtIn) {
  return name.size() <= kTextCapacity ? name : builtIn;
}

// A mark that is a control character (the end-of-file character a short file leaves, a line
// break) would cut the file short or shift its lines when written; it is written as a blank.
char WritableMark(char mark) {
  return static_cast<uint8_t>(mark) < 0x20 ? ' ' : mark;
}

// Values other screens use as table indexes are kept in range, so a damaged file never makes
// them index beyond their tables.
void KeepIndexesInRange(Settings& s) {
  if (s.numberingMethod < kNumberingOff || s.numberingMethod > kNumberingAuto)
    s.numberingMethod = kNumberingOff;
  if (s.currentCategory < 1 || s.currentCategory > s.categories.size()) s.currentCategory = 1;
  if (s.printerSetup[0] > s.printerSetup.size() - 1)
    s.printerSetup[0] = static_cast<uint8_t>(s.printerSetup.size() - 1);
}

void ReadAll(DefinitionsReader& in, Settings& s) {
  s.catalogFile = in.String(kTextCapacity);
  for (auto& color : s.colors) color = ToInt16(in.Number());
  s.titleScreen = in.Flag();
  s.autoSort = in.Flag();
  s.archiveRead = in.Flag();
  s.includeOn = in.Flag();
  s.excludeOn = in.Flag();
  for (auto& field : s.printLayout) {
    field.printMark = static_cast<char>(in.Char());
    field.printColumn = ToInt16(in.RawNumber());
    field.printWidth = ToInt16(in.RawNumber());
    in.Skip();
  }
  for (size_t i = 0; i < s.excludeMasks.size(); ++i) {
    s.excludeMasks[i] = in.String(kNameCapacity);
    s.includeMasks[i] = in.String(kNameCapacity);
  }
  s.numberingMethod = ToByte(in.Number());
  s.currentCategory = ToByte(in.Number());
  in.String(kTextCapacity);  // the name the file was written under
  s.autoDiskName = in.String(5);
  s.viewerPath = in.String(kUtilityPathCapacity);
  s.arcPath = in.String(kUtilityPathCapacity);
  s.zooPath = in.String(kUtilityPathCapacity);
  s.zipPath = in.String(kUtilityPathCapacity);
  s.lzhPath = in.String(kUtilityPathCapacity);
  s.pakPath = in.String(kUtilityPathCapacity);
  s.arjPath = in.String(kUtilityPathCapacity);
  s.scratchPath = in.String(kUtilityPathCapacity);
  s.targetDrive = in.String(1);
  // Category names are always ten characters, blank-padded.
  for (auto& name : s.categories) name = PadTo(in.String(kCategoryCapacity), kCategoryCapacity);
  if (in.String(255) == kPrinterMarker) {
    for (auto& code : s.printerSetup) code = ToByte(in.Number());
  }
  s.printSummary = in.Flag();
  s.allowDuplicates = in.Flag();
  s.showFileTime = in.Flag();
  KeepIndexesInRange(s);
}

}  // namespace

void ReadDefinitions(const std::string& name) {
  TextFile file;
  file.Assign(name);
  file.Reset();
  // The 106 lines hold a few thousand characters at most; what lies past far more than that (a
  // file of gigabytes at the name) is never read, as if the file ended there.
  file.EndReadingAfter(kMostReadOfDefinitions);
  // A missing or unreadable file is silent: the settings keep their values.
  if (IoResult() == 0) {
    DefinitionsReader reader(file);
    ReadAll(reader, settings);
    // A bad number stays pending for the next file operation that checks it.
    file.Close();
  }
  BarAttr = MenuBarAttr();
}

bool WriteDefinitions(const std::string& name) {
  ClearMenuRows();
  // One program writes the file at a time; the file is replaced whole, never rewritten in
  // place, so a full disk leaves the old one as it was.
  WriteLock lock(name);
  if (IoErrorBox(lock.Code())) return false;
  TextFile file;
  file.Assign(name);
  file.RewriteWhole();
  if (IoErrorBox()) return false;
  const Settings& s = settings;
  const Settings builtIn;
  auto flag = [&](bool on) { file.WriteLine(on ? "1" : "0"); };
  auto number = [&](int64_t value) { file.WriteLine(std::to_string(value)); };

  file.WriteLine(StoredName(s.catalogFile, builtIn.catalogFile));
  for (int16_t color : s.colors) number(color);
  flag(s.titleScreen);
  flag(s.autoSort);
  flag(s.archiveRead);
  flag(s.includeOn);
  flag(s.excludeOn);
  for (const auto& field : s.printLayout) {
    file.WriteLine(std::string(1, WritableMark(field.printMark)) +
                   RightAligned(field.printColumn, 4) + WidthField(field.printWidth));
  }
  for (size_t i = 0; i < s.excludeMasks.size(); ++i) {
    file.WriteLine(s.excludeMasks[i]);
    file.WriteLine(s.includeMasks[i]);
  }
  number(s.numberingMethod);
  number(s.currentCategory);
  file.WriteLine(StoredName(name, builtIn.defFile));
  file.WriteLine(s.autoDiskName);
  file.WriteLine(s.viewerPath);
  file.WriteLine(s.arcPath);
  file.WriteLine(s.zooPath);
  file.WriteLine(s.zipPath);
  file.WriteLine(s.lzhPath);
  file.WriteLine(s.pakPath);
  file.WriteLine(s.arjPath);
  file.WriteLine(s.scratchPath);
  file.WriteLine(s.targetDrive);
  for (const auto& category : s.categories) file.WriteLine(category);
  file.WriteLine(kPrinterMarker);
  for (uint8_t code : s.printerSetup) number(code);
  flag(s.printSummary);
  flag(s.allowDuplicates);
  flag(s.showFileTime);
  file.Close();
  return !IoErrorBox();
}
