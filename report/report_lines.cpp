#include "report/report_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text/text.h"

namespace {

constexpr int kFieldMaxima[kReportFields] = {14, 10, 10, 80, 14, 65, 5, 10};

// A number as the report writes it, in a buffer of the caller's.
std::string_view Decimal(char* buffer, size_t size, double value) {
  char* end = buffer + size;
  char* p;
  // Byte counts are whole numbers as a rule: no rounding to do.
  if (value > -9.0e15 && value < 9.0e15) {
    const int64_t whole = static_cast<int64_t>(value);
    if (static_cast<double>(whole) == value) return {buffer, static_cast<size_t>(std::to_chars(buffer, end, whole).ptr - buffer)};
  }
  if (!std::isfinite(value)) {
    p = std::to_chars(buffer, end, 0).ptr;
  } else if (std::fabs(value) < 9.0e15) {
    p = std::to_chars(buffer, end, std::llround(value)).ptr;
  } else {
    int n = std::snprintf(buffer, size, "%.0f", std::round(value));
    p = buffer + std::clamp(n, 0, static_cast<int>(size) - 1);
  }
  return {buffer, static_cast<size_t>(p - buffer)};
}

// The size column: a file's size; for a volume or a directory entry its figure (the free
// space, or -1) followed by the words, as every list file of this layout has it.
std::string_view SizeText(char* buffer, size_t size, const CatalogNode& node, bool& rightAligned) {
  rightAligned = !VolumeOrDirectory(node);
  char digits[48];
  std::string_view number = Decimal(digits, sizeof digits, node.bytes);
  if (rightAligned) {
    std::memcpy(buffer, number.data(), number.size());
    return {buffer, number.size()};
  }
  // Right-aligned in eight, then the words; the whole is left-aligned in the column.
  size_t n = 0;
  for (size_t pad = number.size(); pad < 8; ++pad) buffer[n++] = ' ';
  std::memcpy(buffer + n, number.data(), number.size());
  n += number.size();
  static constexpr std::string_view kWords = "  bytes of Free Space";
  std::memcpy(buffer + n, kWords.data(), kWords.size());
  n += kWords.size();
  return {buffer, std::min(n, size)};
}

// A date part of two digits (0 to 99; a packed month or day never holds more).
void TwoDigits(char* p, int value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const int pair = value >= 0 && value < 100 ? value : 0;
  p[0] = kPairs[2 * pair];
  p[1] = kPairs[2 * pair + 1];
}

// mm/dd/yy from a packed stamp (its date word: year - 1980, month and day in bit fields).
std::string_view DateText(char* buffer, int32_t stamp) {
  const uint32_t date = static_cast<uint32_t>(stamp) >> 16;
  TwoDigits(buffer, static_cast<int>((date >> 5) & 15));
  buffer[2] = '/';
  TwoDigits(buffer + 3, static_cast<int>(date & 31));
  buffer[5] = '/';
  TwoDigits(buffer + 6, static_cast<int>((1980 + (date >> 9)) % 100));
  return {buffer, 8};
}

// The volume an entry is on: the name of its listing's volume without the colon that ends it.
// (A path volume's name holds colons of its own, C:\UTIL:, so the path cannot be cut at its
// first one.) Entries outside a volume take the path up to its first colon.
std::string_view VolumeText(const CatalogNode& node) {
  const CatalogNode* listing = node.parent;
  const CatalogNode* volume = listing ? static_cast<CatalogNode*>(listing->parent) : nullptr;
  if (volume && volume->attr == kVolumeAttr) {
    std::string_view name = volume->name.View();
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    return name;
  }
  std::string_view path = ListingPathOf(node);
  return path.substr(0, std::min(path.find(':'), path.size()));
}

// Control bytes of the texts of entries (names read from archives, hand-written catalogue
// files) would act on whoever prints or types the report: each one is given as "_", as labels
// and host names are given. The report's own line ends and form feeds are written apart.
inline char ShownByte(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  return c < 0x20 || c == 0x7F ? '_' : ch;
}
void CopyShowingControls(char* to, const char* from, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = ShownByte(from[i]);
}
void ShowControlsAsUnderscores(std::string& line) {
  for (char& ch : line) ch = ShownByte(ch);
}

}  // namespace

int FieldMaximum(int field) { return field >= 1 && field <= kReportFields ? kFieldMaxima[field - 1] : 0; }

void CutFieldWidths(PrintLayout& layout) {
  for (int n = 1; n <= kReportFields; ++n) {
    PrintField& field = LayoutEntry(layout, n);
    if (Printed(field)) field.printWidth = static_cast<int16_t>(std::min<int>(field.printWidth, FieldMaximum(n)));
  }
}

int LineWidth(const PrintLayout& layout) {
  int width = 0;
  for (int n = 1; n <= kReportFields; ++n) {
    const PrintField& field = LayoutEntry(layout, n);
    if (Printed(field)) width = std::max(width, field.printColumn + field.printWidth);
  }
  return std::min(width, kMaxLineWidth);
}

ReportLine::ReportLine(int width) : width_(std::clamp(width, 0, kMaxLineWidth)) { Clear(); }

void ReportLine::Clear() { std::memset(cells_, ' ', static_cast<size_t>(width_)); }

void ReportLine::Put(int column, int width, std::string_view text, bool rightAligned) {
  if (width <= 0) return;
  const int shown = static_cast<int>(std::min(text.size(), static_cast<size_t>(width)));
  const int blanks = width - shown;
  const int textColumn = rightAligned ? column + blanks : column;
  const int blankColumn = rightAligned ? column : column + shown;
  if (column >= 1 && column + width - 1 <= width_) {
    // The whole field is on the line, as it is in every layout but a broken one: one pass.
    CopyShowingControls(cells_ + textColumn - 1, text.data(), static_cast<size_t>(shown));
    std::memset(cells_ + blankColumn - 1, ' ', static_cast<size_t>(blanks));
    return;
  }
  // Only the part that falls on columns 1 to the line width is kept.
  auto place = [&](int from, int count, const char* source) {
    const int first = std::max(from, 1);
    const int last = std::min(from + count - 1, width_);
    if (first > last) return;
    if (source) CopyShowingControls(cells_ + first - 1, source + (first - from), static_cast<size_t>(last - first + 1));
    else std::memset(cells_ + first - 1, ' ', static_cast<size_t>(last - first + 1));
  };
  place(textColumn, shown, text.data());
  place(blankColumn, blanks, nullptr);
}

bool VolumeOrDirectory(const CatalogNode& node) { return (node.attr & (attrs::kVolumeId | attrs::kDirectory)) != 0; }

void BuildEntryLine(ReportLine& line, const PrintLayout& layout, const CatalogNode& node) {
  line.Clear();
  char buffer[64];
  for (int n = 1; n <= kReportFields; ++n) {
    const PrintField& field = LayoutEntry(layout, n);
    if (!Printed(field)) continue;
    bool right = false;
    std::string_view text;
    switch (n) {
      case kNameField: text = node.name.View(); break;
      case kSizeField: text = SizeText(buffer, sizeof buffer, node, right); break;
      case kDateField: text = DateText(buffer, node.stamp); right = true; break;
      case kCommentField: text = node.CommentView(); break;
      case kVolumeField: text = VolumeText(node); break;
      case kPathField: text = ListingPathOf(node); break;
      case kDiskNumberField:
        text = std::string_view(buffer, static_cast<size_t>(std::to_chars(buffer, buffer + sizeof buffer, node.diskNumber).ptr - buffer));
        right = true;
        break;
      case kCategoryField: text = node.CategoryView(); right = true; break;
    }
    line.Put(field.printColumn, field.printWidth, text, right);
  }
}

void BuildHeadingLine(ReportLine& line, const PrintLayout& layout, bool volumeHeadings) {
  struct Heading {
    std::string_view text;
    bool right;
  };
  const Heading headings[kReportFields] = {
      {volumeHeadings ? "Volume" : "Filename", false},
      {volumeHeadings ? "Free Space" : "Size", true},
      {"Date", true},
      {"  Comments", false},
      {"Volume", false},
      {"Path", false},
      {"#", false},
      {"Category", false},
  };
  line.Clear();
  for (int n = 1; n <= kReportFields; ++n) {
    const PrintField& field = LayoutEntry(layout, n);
    if (Printed(field)) line.Put(field.printColumn, field.printWidth, headings[n - 1].text, headings[n - 1].right);
  }
}

std::string TitleLine(const std::string& catalogName, const DateTime& today, int page, int width) {
  width = std::clamp(width, 0, kMaxLineWidth);
  std::string line = "CATALOG LIST of " + Cut(catalogName, kTextCapacity) + "         " + " DATE: " + std::to_string(today.month) +
                     "/" + std::to_string(today.day) + "/" + std::to_string(today.year);
  line.resize(static_cast<size_t>(width), ' ');
  ShowControlsAsUnderscores(line);
  std::string number = std::to_string(page);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  std::string label = "Page " + number;
  // On a line narrower than the label the label keeps its end, so the page number shows.
  if (label.size() > line.size()) label.erase(0, label.size() - line.size());
  line.replace(line.size() - label.size(), label.size(), label);
  return line;
}

std::string SummaryTitle(const std::string& catalogName) {
  std::string line = "  Summary of catalogue name: " + Cut(catalogName, kTextCapacity);
  ShowControlsAsUnderscores(line);
  return line;
}

std::string SummaryCount(std::string_view label, uint32_t count) {
  std::string number = std::to_string(count);
  if (number.size() < 6) number.insert(0, 6 - number.size(), ' ');
  return std::string(label) + number;
}
