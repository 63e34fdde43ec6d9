#pragma once
// The screen attributes every screen draws in, made from the colour slots of the settings
// (an attribute is background * 16 + foreground, bit 7 blink). One name a use, so a colour
// that a screen shares with another is the same formula in both.
#include <cstdint>

// Attribute of a pair of colour slots: colors[background] * 16 + colors[foreground].
uint8_t SlotAttr(int backgroundSlot, int foregroundSlot);

// Window Text on Window Background: dialog boxes and their texts.
uint8_t WindowAttr();
// The same, blinking: a dialog's "working..." line.
uint8_t WindowBlinkAttr();
// White on Window Background: the values a dialog shows (the source drive, the switches).
uint8_t WindowBrightAttr();
// Black on Window Background: a field blanked before it is edited.
uint8_t WindowBlankAttr();
// The two-line text field: Window Text with its intensity flipped, so the field stands out
// from the window it is in (the low four bits of each slot only).
uint8_t WindowFieldAttr();

// Screen Text on Screen Background: status lines, titles, the free-memory figure.
uint8_t ScreenAttr();
// White on Screen Background: values on the screen's own rows (category, next disk number).
uint8_t ScreenBrightAttr();
// Black on Screen Background (low four bits): the blank help row.
uint8_t ScreenBlankAttr();
// Blinking light red on Screen Background: the free-memory figure when memory is low.
uint8_t LowMemoryAttr();

// Select Text on Select Background: the highlighted entry of a list.
uint8_t SelectAttr();

// Menu Text and Menu Highlights on Menu Background: menu labels and prompts.
uint8_t MenuTextAttr();
uint8_t MenuHighlightAttr();
// Black on Menu Background (low four bits): the blank menu rows.
uint8_t MenuBlankAttr();
// The menu frame: the Menu Background colour as a foreground on black.
uint8_t MenuFrameAttr();
// MenuBar Text on MenuBar Background: the selector bar of the menus.
uint8_t MenuBarAttr();

// The kit's rule for a cleared area: textAttr keeps its foreground and blink, and takes the
// colour of `slot` (three bits) as its background.
uint8_t TextOnSlotBackground(uint8_t textAttr, int slot);
