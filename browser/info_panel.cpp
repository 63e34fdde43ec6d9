#include "browser/info_panel.h"

#include <cmath>
#include <cstdio>

#include "browser/browser_state.h"
#include "browser/disk_path.h"
#include "catalog/catalog_node.h"
#include "catalog/real_names.h"
#include "platform/run/settings.h"
#include "platform/terminal/screen.h"
#include "ui/name_field.h"
#include "ui/palette.h"
#include "ui/screen_helpers.h"

namespace {

constexpr int kLeft = 31;
constexpr int kRight = 80;
constexpr int kInside = kRight - kLeft - 1;  // 48 cells between the sides

void Write(int col, int row, const std::string& text) { TheScreen().WriteString(col, row, text, WindowAttr()); }

std::string Run(char ch, int count) { return std::string(static_cast<size_t>(count), ch); }

// A real figure as a whole number (sizes and free space are whole, but held as reals).
std::string WholeNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
  return text;
}

// A figure right-aligned in width, then blanks to fill the field; a longer figure is shown
// whole and clears nothing past its own end. One longer than the room before the next label
// (a free space of a terabyte or more, which no disk of DOS had) is shown in the smallest unit
// of 1024 that fits, rounded down, so it never runs over the label.
std::string FigureField(double value, int width, int field, int room) {
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
  std::string figure = WholeNumber(value);
  double scaled = value;
  for (const char* unit : kUnits) {
    if (static_cast<int>(figure.size()) <= room) break;
    scaled /= 1024;
    figure = WholeNumber(scaled) + unit;
  }
  // Beyond every unit only a hand-made catalogue goes: the field says it overflows.
  if (static_cast<int>(figure.size()) > room) figure = Run('*', room);
  std::string text = PadLeft(figure, width);
  if (static_cast<int>(text.size()) < field) text += Run(' ', field - static_cast<int>(text.size()));
  return text;
}

void DrawEntryPanel() {
  Write(kLeft, 3, "\xD5\xCD[" + Run(' ', 14) + Run('\xCD', kInside - 16) + "\xB8");
  Write(kLeft, 4, "\xB3 Path  :" + Run(' ', kInside - 8) + "\xB3");
  Write(kLeft, 5, "\xB3 Volume:" + Run(' ', kInside - 8) + "\xB3");
  // Columns 33 to 41 of row 6 and 33 to 43 of row 7 hold the entry's own labels.
  Write(kLeft, 6, "\xB3 ");
  Write(42, 6, Run(' ', 16) + "Disk #  :" + Run(' ', 13) + "\xB3");
  Write(kLeft, 7, "\xB3 ");
  Write(44, 7, Run(' ', 14) + "Category:" + Run(' ', 13) + "\xB3");
  Write(kLeft, 8, "\xC0" + Run('\xC4', kInside) + "\xD9");
}

void DrawCommentPanel() {
  // Tees at columns 33 and 76 join the inner sides that frame the text area (34 to 75).
  Write(kLeft, 10, "\xC9\xCD\xCB  Comments  " + Run('\xCD', 30) + "\xCB" + Run('\xCD', 3) + "\xBB");
  for (int row = 11; row <= 12; ++row) Write(kLeft, row, "\xBA\xB0\xBA" + Run(' ', 42) + "\xBA\xB0\xB0\xB0\xBA");
  Write(kLeft, 13, "\xC8\xCD\xCA" + Run('\xCD', 42) + "\xCA" + Run('\xCD', 3) + "\xBC");
}

// The listing path of an entry split where the catalogue's path lookup splits it: the volume
// part without its colon, and the directory part after it.
void SplitListingPath(std::string_view path, std::string& volume, std::string& directory) {
  const size_t cut = VolumeColonOf(path);
  if (cut == std::string_view::npos) {
    volume = std::string(path);
    directory.clear();
    return;
  }
  volume = std::string(path.substr(0, cut));
  directory = std::string(path.substr(cut + 1));
}

// The real name of an entry (its long or Unicode name, a member's whole stored path) stands on
// the row between the entry panel and the comment panel, its label and field under those of
// Path and Volume. An entry without one leaves the row as it was: the cells under the real
// name are kept while it shows and put back after it, unless something else has drawn over
// the row meanwhile.
constexpr int kRealNameRow = 9;
constexpr int kRealNameWidth = 39;
struct RealNameRow {
  bool shown = false;
  std::vector<Cell> under;    // the row before the real name came
  std::vector<Cell> painted;  // the row as the real name left it
};
RealNameRow realNameRow;

std::vector<Cell> RealNameRowCells() { return TheScreen().SaveRect(kLeft, kRealNameRow, kRight, kRealNameRow); }

void ShowRealName(const CatalogNode& entry) {
  // A removed entry is only "»DELETED«" now, whatever it was called.
  const std::string_view name = IsRemoved(entry) ? std::string_view() : real_names::Of(&entry);
  if (name.empty()) {
    if (realNameRow.shown && RealNameRowCells() == realNameRow.painted)
      TheScreen().RestoreRect(kLeft, kRealNameRow, kRight, kRealNameRow, realNameRow.under);
    realNameRow = {};
    return;
  }
  if (!realNameRow.shown || RealNameRowCells() != realNameRow.painted) realNameRow.under = RealNameRowCells();
  Write(kLeft, kRealNameRow, "  Name  : ");
  WriteNameField(41, kRealNameRow, name, kRealNameWidth, WindowAttr());
  Write(80, kRealNameRow, " ");
  realNameRow.shown = true;
  realNameRow.painted = RealNameRowCells();
}

}  // namespace

std::string EntryDateText(int32_t stamp, bool withTime) {
  const uint32_t packed = static_cast<uint32_t>(stamp);
  const uint32_t date = packed >> 16;
  const uint32_t time = packed & 0xFFFF;
  std::string text = std::to_string((date >> 5) & 0x0F) + "/" + std::to_string(date & 0x1F) + "/" +
                     std::to_string((date >> 9) + 1980);
  if (!withTime) return text + Run(' ', 7);
  char clock[8];
  std::snprintf(clock, sizeof clock, " %02u:%02u", (time >> 11) & 0x1F, (time >> 5) & 0x3F);
  return text + clock;
}

void ResetInfoPanelRunState() { realNameRow = {}; }

void OpenInfoPanel() {
  DrawEntryPanel();
  DrawCommentPanel();
  infoOpen = true;
}

void CloseInfoPanel() {
  ClearArea(kLeft, 3, kRight, 13, kScreenBackground);
  infoOpen = false;
  realNameRow = {};
}

void ShowEntryInfo(const NodeList& list, int64_t index) {
  if (index <= 0 || index > list.count || !list[static_cast<uint32_t>(index)]) return;
  const CatalogNode& entry = *list[static_cast<uint32_t>(index)];
  Write(34, 3, " " + entry.Name() + " ]" + Run('\xCD', 11));

  std::string volume;
  std::string directory;
  SplitListingPath(ListingPathOf(entry), volume, directory);
  // Only the shown text is cut; the entry's path stays whole.
  Write(41, 5, PadRight(volume, 12));
  Write(41, 4, PadRight(Cut(directory, 37), 39));

  const bool isFile = (entry.attr & attrs::kDirectory) == 0;
  // The figures end before the "Category:" label at column 58.
  if (isFile) Write(41, 7, FigureField(entry.bytes, 8, 12, 17));
  if (entry.attr == kVolumeAttr) {
    Write(33, 7, "Free Space: ");
    Write(33, 6, "Updated: ");
    Write(46, 7, FigureField(entry.bytes, 8, 11, 12));
    // The date alone: a time after it would run over the "Disk #" label.
    Write(44, 6, PadRight(EntryDateText(entry.stamp, false), 14));
  }
  if (entry.bytes == -1) {
    Write(41, 6, Run(' ', 17));
    Write(41, 7, "    <DIR>        ");
  }
  if (isFile) {
    Write(33, 7, "Size  : ");
    Write(33, 6, "Date  : ");
    // The field runs up to the "Disk #" label: a shorter date must wipe a longer one shown
    // before, or a day or an hour of the previous entry would stay behind its text.
    Write(41, 6, PadRight(EntryDateText(entry.stamp, settings.showFileTime), 17));
  }
  Write(68, 6, PadRight(std::to_string(entry.diskNumber), 10));
  Write(68, 7, entry.Category());
  ShowRealName(entry);

  // Each line of the comment shows all its 40 characters: the two lines of the comment
  // editor stand on the same cells.
  const std::string comment(entry.CommentView());
  Write(35, 11, PadRight(comment.substr(0, std::min<size_t>(comment.size(), 40)), 40));
  Write(35, 12, PadRight(comment.size() > 40 ? comment.substr(40) : std::string(), 40));
}
