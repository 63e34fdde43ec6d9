#pragma once
// A name of today (UTF-8, as a host or an archive stores it) written into a field of the
// screen: each character in its display width, never as raw bytes.
#include <cstdint>
#include <string_view>

// The cut mark: the CP437 "»", one cell on every terminal, in the face of the frames.
constexpr uint8_t kNameCutMark = 0xAF;

// Writes name into the `width` cells from (col, row) in attr, blanks after it to the field's
// end. A name wider than the field is cut and the field's last cell shows the cut mark.
void WriteNameField(int col, int row, std::string_view name, int width, uint8_t attr);
