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

// Draws the frame lines of the rectangle (inclusive corners) in attr; a non-empty title is
// written centred in the top line in titleAttr (attr when titleAttr is 0). The inside is kept.
void DrawFrame(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style,
               const std::string& title = "", uint8_t titleAttr = 0);
// A frame with its inside blanked in attr.
void DrawBox(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style);
