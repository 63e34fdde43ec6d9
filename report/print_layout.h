#pragma once
// The "Printer Defaults" screen: the report's fields switched on and off, their start columns
// and widths, and the lines per page, in the "Print Settings" box at the right of the screen.
#include <string>

#include "report/report_lines.h"

// Runs the screen until Enter or Esc; the layout is changed in place as the user goes.
void PrinterDefaults();
// The "Print Settings" box with all nine rows and the order line.
void DrawPrintSettings();
// The letters of the printed fields in the order of their start columns, on the box's row 4.
void DrawOrderLine();
// Asks the new start column (fields 1 to 8) and the new width of entry n, then checks overlaps.
void EditLayoutEntry(int n);
// When two printed fields overlap: the message, the bell, "Please REDO ..." and a key. True
// when it was shown. The layout is left as it is, for the user to redo.
bool OverlapCheck();

// The order line's text: each printed field's letter and a blank, in order of start column as
// an exchange sort of the fields 1 to 8 leaves them (a swap only for a greater column, so
// fields of equal columns may change places), and one blank more.
std::string OrderLineText(const PrintLayout& layout);
// True when a printed field starts inside another printed field's columns.
bool FieldsOverlap(const PrintLayout& layout);
// A typed number: blanks around it and a sign allowed; 0 for any other text.
int NumberOrZero(const std::string& text);

// Builds the screen's menu once, at start-up.
void BuildPrintLayoutMenus();
