#include "report/catalog_report.h"

#include <algorithm>
#include <string>

#include "catalog/archive_kinds.h"
#include "platform/run/clock.h"
#include "platform/run/settings.h"
#include "report/printer_output.h"
#include "report/report_lines.h"
#include "ui/failure_boxes.h"
#include "ui/menu_bar.h"
#include "ui/screen_helpers.h"

namespace {

constexpr std::string_view kFormFeed = "\f";
// Lines a summary takes before its end (eight before the archive counts, one a counted kind of
// the table, the last left out): with fewer left on the page it starts on a new one.
int SummaryRoom() { return 8 + static_cast<int>(CountedArchiveKinds()) - 1; }

// The line width of the report being written, for its page headers.
int reportWidth = 0;

// The rule under the headings: its dashes, then the line end (one write each, so a printer
// is asked for its status twice, not once a character).
bool PrintRule(int width) { return PrintText(std::string(static_cast<size_t>(std::max(width, 0)), '-')) && PrintLine(""); }

// The lines of a long comment past its field, each indented to the field's column.
bool PrintContinuations(const CatalogNode& node, const PrintField& comment, const std::string& indent, int& lines) {
  bool ok = true;
  ForEachContinuation(node.CommentView(), comment.printWidth, [&](std::string_view piece) {
    if (!ok) return;
    // The indentation goes out in one write, as the rule does.
    if (!indent.empty() && !(ok = PrintText(indent))) return;
    ReportLine line(comment.printWidth);
    line.Put(1, comment.printWidth, piece, false);
    ok = PrintLine(line.View());
    ++lines;
  });
  return ok;
}

bool PrintSummary(const NodeList& list, int lines, int linesPerPage) {
  SummaryCounts(list);
  if (lines + SummaryRoom() > linesPerPage && !PrintLine(kFormFeed)) return false;
  const SummaryCounters& c = summaryCounters;
  if (!(PrintLine("") && PrintLine(std::string(static_cast<size_t>(reportWidth), '-')) && PrintLine("") &&
        PrintLine(SummaryTitle(catalog.fileName)) && PrintLine("") &&
        PrintLine(SummaryCount("     Total files: ", c.files)) &&
        PrintLine(SummaryCount("     Directories: ", c.directories)) && PrintLine("")))
    return false;
  for (const ArchiveKindRow& kind : kArchiveKinds)
    if (kind.counter && !PrintLine(SummaryCount("       " + std::string(kind.Extension()) + " files: ", c.*kind.counter))) return false;
  return true;
}

bool SendPrinterSetup() {
  const auto& setup = settings.printerSetup;
  for (int i = 1; i <= setup[0]; ++i) {
    if (!PrintText(std::string_view(reinterpret_cast<const char*>(&setup[static_cast<size_t>(i)]), 1))) return false;
  }
  return true;
}

// The body of the report, from the first page on; false when the output said stop.
bool PrintEntries(const NodeList& list) {
  PrintLayout& layout = settings.printLayout;
  CutFieldWidths(layout);
  reportWidth = LineWidth(layout);
  const int linesPerPage = LayoutEntry(layout, kLinesPerPageEntry).printWidth;
  const PrintField& comment = LayoutEntry(layout, kCommentField);
  const std::string indent(static_cast<size_t>(std::max(comment.printColumn - 1, 0)), ' ');
  // So that the first entry starts a page.
  int lines = linesPerPage + 1;
  int page = 0;
  ReportLine line(reportWidth);
  for (uint32_t i = 1; i <= list.count; ++i) {
    const CatalogNode& node = *list[i];
    if (lines >= linesPerPage) {
      if (page > 0 && !PrintLine(kFormFeed)) return false;
      ++page;
      if (!PrintPageHeader(page, node)) return false;
      lines = 4;
    }
    BuildEntryLine(line, layout, node);
    if (!PrintLine(line.View())) return false;
    ++lines;
    if (Printed(comment) && !PrintContinuations(node, comment, indent, lines)) return false;
  }
  return !settings.printSummary || PrintSummary(list, lines, linesPerPage);
}

}  // namespace

bool PrintPageHeader(int page, const CatalogNode& first) {
  const PrintLayout& layout = settings.printLayout;
  ReportLine headings(reportWidth);
  BuildHeadingLine(headings, layout, VolumeOrDirectory(first));
  return PrintLine(TitleLine(catalog.fileName, Now(), page, reportWidth)) && PrintLine(" ") &&
         PrintLine(headings.View()) && PrintRule(reportWidth);
}

void PrintReport(const NodeList& list) {
  if (ReportToSink()) {
    PrintEntries(list);
    return;
  }
  if (!ReportToFile) printerStream.Discard();  // each report is a job of its own
  if (!ReportToFile && !SendPrinterSetup()) {
    printerStream.Discard();
    return;
  }
  ClearMenuRows();
  WriteHighlighted(26, 23, "press <ESC> to abort printing");
  if (ReportToFile) {
    if (!listFileStream.Open(settings.listFile)) {
      IoErrorBox();
      ReportToFile = false;
      return;
    }
    PrintEntries(list);
    // What was written stays when Esc ended the report; a write failure leaves nothing.
    if (!listFileStream.Close()) IoErrorBox();
    ReportToFile = false;
    return;
  }
  // The whole job is made before the printer sees any of it, so that a printer that fails it
  // can be given it again; a report stopped while it is made prints nothing.
  if (PrintEntries(list) && PrintText(kFormFeed)) printerStream.EndReport();
  else printerStream.Discard();
}
