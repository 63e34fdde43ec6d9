// The one settings record of the run and its built-in values.
#include "platform/run/settings.h"

#include "platform/text/capacities.h"

// Holds the run's shared defaults: header initializers set most fields, the constructor fills
// masks and categories, and ResetSettings restores the record and both globals beside it.
Settings settings;
std::string currentDrive = "A";
bool categoriesChanged = false;

Settings::Settings() {
  // A slot without a pattern holds kNameCapacity blanks, not an empty string.
  for (auto& mask : excludeMasks) mask = std::string(kNameCapacity, ' ');
  includeMasks = {"*.COM", "*.EXE", "*.TXT", "*.DOC", "*.ARC",
                  "*.ZIP", "*.ARJ", "*.ZOO", std::string(kNameCapacity, ' ')};
  // Fewer than 24 names would still compile, leaving empty strings at the end.
  categories = {"NONE      ", "GAMES     ", "DOS-UTILS ", "EDITORS   ", "FILE-UTILS", "INFO-TEXT ",
                "SPRDSHEETS", "EDUCATION ", "GRAPHICS  ", "COMMUNICAT", "PASCAL    ", "BASIC     ",
                "C LANG    ", "FORTRAN   ", "COBOL     ", "FORTH     ", "ADA       ", "ASSEMBLY  ",
                "HYPERTEXT ", "AI        ", "PRINTERS  ", "HARDWARE  ", "GENERAL   ", "MISC      "};
}

void ResetSettings() {
  settings = Settings();
  // Lives outside the record, so the assignment above does not reach it.
  currentDrive = "A";
  categoriesChanged = false;
}
