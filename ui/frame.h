#pragma once
// Frames and boxes of the text screen.
#include <cstdint>
#include <string>

enum class FrameStyle {
  Single,     // ┌─┐│└┘
  Double,     // ╔═╗║╚╝
  DoubleTop,  // ╒═╕│╘╛
  MenuFrame,  // ╓─╖║╙╜
};

// Where a frame's title starts: centred in the top line, or this many cells after the corner.
constexpr int kCentredTitle = -1;

// Draws the frame lines of the rectangle (inclusive corners) in attr; a non-empty title is
// written in the top line in titleAttr (attr when titleAttr is 0), centred or from
// titleOffset cells after the corner, cut to the line. The inside is kept.
void DrawFrame(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style,
               const std::string& title = "", uint8_t titleAttr = 0, int titleOffset = kCentredTitle);
// A frame with its inside blanked in attr.
void DrawBox(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style,
             const std::string& title = "", uint8_t titleAttr = 0, int titleOffset = kCentredTitle);
// A single line across a frame from side to side on row, joined to the frame's sides.
void DrawFrameDivider(int left, int right, int row, uint8_t attr, FrameStyle style);
