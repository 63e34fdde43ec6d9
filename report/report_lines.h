#pragma once
// The lines of the catalogue report as text: the entry line laid out by the print layout, the
// page header's title and column headings, the summary. Pure: nothing here writes or draws.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "platform/run/clock.h"
#include "platform/run/settings.h"

// Report fields, numbered as the print layout numbers them (1 to 8; 9 is the page length).
enum ReportField : int {
  kNameField = 1,
  kSizeField = 2,
  kDateField = 3,
  kCommentField = 4,
  kVolumeField = 5,
  kPathField = 6,
  kDiskNumberField = 7,
  kCategoryField = 8,
  kLinesPerPageEntry = 9,
};
constexpr int kReportFields = 8;
// A report line holds columns 1 to 255.
constexpr int kMaxLineWidth = 255;

using PrintLayout = std::array<PrintField, 9>;

// The layout entry of field n (1 to 9).
inline PrintField& LayoutEntry(PrintLayout& layout, int n) { return layout[static_cast<size_t>(n - 1)]; }
inline const PrintField& LayoutEntry(const PrintLayout& layout, int n) { return layout[static_cast<size_t>(n - 1)]; }
inline bool Printed(const PrintField& field) { return field.printMark == '*'; }

// The widest each field can be printed (fields 1 to 8).
int FieldMaximum(int field);
// Cuts the width of every printed field 1 to 8 to its maximum, in the layout itself.
void CutFieldWidths(PrintLayout& layout);
// The largest start column + width of the printed fields 1 to 8, 0 to 255.
int LineWidth(const PrintLayout& layout);

// One line of the report in one fixed buffer: blanks of the line width, texts put at columns.
// Characters that would fall before column 1 or beyond the line are dropped; a control byte
// (0x00 to 0x1F, 0x7F) of a text is put as "_".
class ReportLine {
 public:
  explicit ReportLine(int width);
  void Clear();
  int Width() const { return width_; }
  // Puts text aligned in `width` cells from column on: left-aligned it is blank-padded, right-
  // aligned blanks go before it; a text longer than the width gives its first `width` characters.
  void Put(int column, int width, std::string_view text, bool rightAligned);
  std::string_view View() const { return {cells_, static_cast<size_t>(width_)}; }

 private:
  char cells_[kMaxLineWidth];
  int width_;
};

// The entry line of node: each printed field in field order, a later one over an earlier.
void BuildEntryLine(ReportLine& line, const PrintLayout& layout, const CatalogNode& node);
// The column headings; volumeHeadings when the page begins with a volume or directory entry
// (the name and size columns then read "Volume" and "Free Space").
void BuildHeadingLine(ReportLine& line, const PrintLayout& layout, bool volumeHeadings);
// A volume or directory entry (attr bit 0x08 or 0x10): the headings of its page change.
bool VolumeOrDirectory(const CatalogNode& node);

// The title line of a page: "CATALOG LIST of " + catalogue name + " DATE: " + today, padded or
// cut to the line width, with "Page " and the page number laid over its end. The report shows
// a host name longer than 80 characters cut there, as every name it shows.
std::string TitleLine(const std::string& catalogName, const DateTime& today, int page, int width);

// The pieces of a comment past the comment field, each width characters (the last one padded):
// the continuation lines. None when the comment fits or the width is 0 or less.
template <typename Each>
void ForEachContinuation(std::string_view comment, int width, Each each) {
  if (width <= 0) return;
  const size_t w = static_cast<size_t>(width);
  for (size_t from = w; from < comment.size(); from += w) each(comment.substr(from, w));
}

// The summary's lines after the rule: the catalogue line and the counts.
std::string SummaryTitle(const std::string& catalogName);
std::string SummaryCount(std::string_view label, uint32_t count);
