/*
 * Turns colour slots of the settings into attribute bytes, one function for each use on the
 * screen. The slots are read again at each call and nothing is cached, so a changed colour shows
 * in the next attribute asked for.
 */
#include "ui/palette.h"

#include "platform/run/settings.h"

namespace {

int16_t Colour(int slot) { return settings.colors[slot]; }

// A slot's colour as the background of a fixed foreground.
uint8_t OnSlot(int backgroundSlot, int foreground) {
  // Background 1 with foreground 15 gives 1 * 16 + 15 = 0x1F; a background of 8 to 15 reaches into
  // bit 7, the blink bit.
  return static_cast<uint8_t>(Colour(backgroundSlot) * 16 + foreground);
}

constexpr int kBlack = 0;
constexpr int kWhite = 15;
constexpr int kBlinkingLightRed = 0x8C;
constexpr uint8_t kBlink = 0x80;

}  // namespace

uint8_t SlotAttr(int backgroundSlot, int foregroundSlot) {
  return OnSlot(backgroundSlot, Colour(foregroundSlot));
}

uint8_t WindowAttr() { return SlotAttr(kWindowBackground, kWindowText); }
uint8_t WindowBlinkAttr() { return static_cast<uint8_t>(WindowAttr() | kBlink); }
uint8_t WindowBrightAttr() { return OnSlot(kWindowBackground, kWhite); }
uint8_t WindowBlankAttr() { return OnSlot(kWindowBackground, kBlack); }
uint8_t WindowFieldAttr() {
  // Both slots are masked before the sum so neither spills into the other's bits: text 7 on
  // background 1 becomes 15 on 1, 0x1F.
  return static_cast<uint8_t>((Colour(kWindowBackground) & 0x0F) * 16 +
                              ((Colour(kWindowText) ^ 8) & 0x0F));
}

uint8_t ScreenAttr() { return SlotAttr(kScreenBackground, kScreenText); }
uint8_t ScreenBrightAttr() { return OnSlot(kScreenBackground, kWhite); }
uint8_t ScreenBlankAttr() { return OnSlot(kScreenBackground, kBlack); }
uint8_t LowMemoryAttr() { return OnSlot(kScreenBackground, kBlinkingLightRed); }

uint8_t SelectAttr() { return SlotAttr(kSelectBackground, kSelectText); }

uint8_t MenuTextAttr() { return SlotAttr(kMenuBackground, kMenuText); }
uint8_t MenuHighlightAttr() { return SlotAttr(kMenuBackground, kMenuHighlights); }
uint8_t MenuBlankAttr() { return OnSlot(kMenuBackground, kBlack); }
uint8_t MenuFrameAttr() { return static_cast<uint8_t>(Colour(kMenuBackground) & 0x0F); }
uint8_t MenuBarAttr() { return SlotAttr(kMenuBarBackground, kMenuBarText); }

uint8_t TextOnSlotBackground(uint8_t textAttr, int slot) {
  if (slot < 0 || slot >= static_cast<int>(settings.colors.size())) slot = 0;
  // The three-bit mask keeps a bright colour out of the blink bit: 0x07 with slot colour 9 becomes
  // 0x17.
  return static_cast<uint8_t>((textAttr & 0x8F) | ((Colour(slot) & 0x07) << 4));
}
