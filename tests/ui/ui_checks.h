#pragma once
// Screen checks for the UI kit tests: an attribute row as a pattern of letters, so a failing
// case shows which cells took which colour.
#include <map>
#include <string>

#include "platform/terminal/screen.h"

// One letter a cell: the legend's letter for the cell's attribute, '?' for any other.
inline std::string AttrPattern(int col, int row, int count, const std::map<uint8_t, char>& legend) {
  std::string out;
  for (int c = col; c < col + count; ++c) {
    auto it = legend.find(TheScreen().Get(c, row).attr);
    out += it == legend.end() ? '?' : it->second;
  }
  return out;
}

// Raw CP437 characters of a row stretch.
inline std::string CellChars(int col, int row, int count) {
  std::string out;
  for (int c = col; c < col + count; ++c) out += static_cast<char>(TheScreen().Get(c, row).ch);
  return out;
}
