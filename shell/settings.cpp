/*
 * Holds the settings shared by the whole program, fills in their built-in values and turns pairs
 * of colour slots into screen attributes.
 */
#include "shell/settings.h"

Settings settings;
std::string currentDrive = "A";
bool categoriesChanged = false;

Settings::Settings() {
  for (auto& mask : excludeMasks) mask = std::string(12, ' ');
  includeMasks = {"*.COM", "*.EXE", "*.TXT", "*.DOC", "*.ARC",
                  "*.ZIP", "*.ARJ", "*.ZOO", std::string(12, ' ')};
  // Names are padded with spaces to ten characters, so a comparison must strip the padding first,
  // as ParseChoices does.
  categories = {"NONE      ", "GAMES     ", "DOS-UTILS ", "EDITORS   ", "FILE-UTILS", "INFO-TEXT ",
                "SPRDSHEETS", "EDUCATION ", "GRAPHICS  ", "COMMUNICAT", "PASCAL    ", "BASIC     ",
                "C LANG    ", "FORTRAN   ", "COBOL     ", "FORTH     ", "ADA       ", "ASSEMBLY  ",
                "HYPERTEXT ", "AI        ", "PRINTERS  ", "HARDWARE  ", "GENERAL   ", "MISC      "};
}

uint8_t SlotAttr(int backgroundSlot, int foregroundSlot) {
  // The background goes in the high four bits and the text colour in the low four: 1 and 15 give 1
  // * 16 + 15 = 31.
  return static_cast<uint8_t>(settings.colors[backgroundSlot] * 16 +
                              settings.colors[foregroundSlot]);
}

uint8_t WindowAttr() { return SlotAttr(kWindowBackground, kWindowText); }

std::string Cut(const std::string& text, size_t max) {
  return text.size() <= max ? text : text.substr(0, max);
}
