#pragma once
// The catalogue report: the entries of a list, one line each in the print layout's columns,
// with continuation lines for long comments, a header on every page and the closing summary,
// on the printer or into the list file (ReportToFile). It streams: one line buffer, whatever
// the length of the list.
#include "catalog/catalog.h"

// Writes the report of list; returns early on Esc or an output failure (already shown).
void PrintReport(const NodeList& list);
// The four header lines of a page whose first entry is `first`; false means stop.
bool PrintPageHeader(int page, const CatalogNode& first);
