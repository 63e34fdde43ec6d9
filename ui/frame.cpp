/*
 * Draws line-drawing frames, blank boxes and dividers straight onto the shared text screen. A box
 * fills its inside and then calls the frame drawing, which picks characters by style, writes edges
 * and corners, and puts the title last, over the top line. Nothing is kept between calls.
 */
#include "ui/frame.h"

#include "platform/terminal/screen.h"

namespace {
struct FrameChars {
  uint8_t upperLeft, upperRight, lowerLeft, lowerRight, topLine, bottomLine, side;
};

FrameChars CharsOf(FrameStyle style) {
  switch (style) {
    case FrameStyle::Double: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA};
    case FrameStyle::DoubleTop: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xCD, 0xB3};
    case FrameStyle::MenuFrame: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xC4, 0xBA};
    case FrameStyle::Single:
    default: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3};
  }
}
}  // namespace

void DrawFrame(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style,
               const std::string& title, uint8_t titleAttr, int titleOffset) {
  // A frame needs two different columns and two different rows; a flatter rectangle draws nothing,
  // its title included.
  if (right <= left || bottom <= top) return;
  const FrameChars c = CharsOf(style);
  Screen& screen = TheScreen();
  for (int col = left + 1; col < right; ++col) {
    screen.Put(col, top, c.topLine, attr);
    screen.Put(col, bottom, c.bottomLine, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    screen.Put(left, row, c.side, attr);
    screen.Put(right, row, c.side, attr);
  }
  screen.Put(left, top, c.upperLeft, attr);
  screen.Put(right, top, c.upperRight, attr);
  screen.Put(left, bottom, c.lowerLeft, attr);
  screen.Put(right, bottom, c.lowerRight, attr);
  const int inner = right - left - 1;
  if (titleOffset < 0) titleOffset = kCentredTitle;
  // An offset at or past the inner width leaves no cell before the right corner, so such a title
  // is dropped whole.
  if (title.empty() || titleOffset >= inner) return;
  const int room = titleOffset == kCentredTitle ? inner : inner - titleOffset;
  const std::string shown = title.substr(0, static_cast<size_t>(room));
  // Centring rounds to the left: a 5-character title in 78 inner cells gets (78 - 5) / 2 = 36
  // cells before it and 37 after.
  const int col = left + 1 +
                  (titleOffset == kCentredTitle ? (inner - static_cast<int>(shown.size())) / 2 : titleOffset);
  screen.WriteString(col, top, shown, titleAttr != 0 ? titleAttr : attr);
}

void DrawBox(int left, int top, int right, int bottom, uint8_t attr, FrameStyle style,
             const std::string& title, uint8_t titleAttr, int titleOffset) {
  // Below a width or height of three cells there is no inside to fill, just the frame.
  if (right - left >= 2 && bottom - top >= 2) {
    TheScreen().Fill(left + 1, top + 1, right - 1, bottom - 1, ' ', attr);
  }
  DrawFrame(left, top, right, bottom, attr, style, title, titleAttr, titleOffset);
}

void DrawFrameDivider(int left, int right, int row, uint8_t attr, FrameStyle style) {
  if (right <= left) return;
  // Double sides take the tees that join a single line to them.
  const bool doubleSides = style == FrameStyle::Double || style == FrameStyle::MenuFrame;
  Screen& screen = TheScreen();
  screen.Put(left, row, doubleSides ? 0xC7 : 0xC3, attr);
  for (int col = left + 1; col < right; ++col) screen.Put(col, row, 0xC4, attr);
  screen.Put(right, row, doubleSides ? 0xB6 : 0xB4, attr);
}
