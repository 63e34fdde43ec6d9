#pragma once
// All user defaults: colours, file names, switches, masks, the report layout, the printer set-up
// string, the external utilities and the category names, with their built-in values; and the
// few run values every layer reads. Plain data, below every layer that reads it.
#include <array>
#include <cstdint>
#include <string>

struct PrintField {
  char printMark = ' ';  // '*' when the field is printed
  int16_t printColumn = 0;
  int16_t printWidth = 0;
};

struct Settings {
  std::string catalogFile = "DVLOG.CAT";                   // a host name, whole; 80 stored
  std::array<int16_t, 11> colors{0, 7, 4, 11, 7, 0, 4, 3, 14, 7, 0};
  bool titleScreen = true;
  bool autoSort = false;
  bool archiveRead = false;
  bool includeOn = false;
  bool excludeOn = false;
  std::array<PrintField, 9> printLayout{{{'*', 5, 14},
                                         {'*', 20, 9},
                                         {'*', 30, 9},
                                         {'*', 40, 40},
                                         {' ', 0, 14},
                                         {' ', 0, 65},
                                         {' ', 0, 5},
                                         {' ', 0, 12},
                                         {'*', 0, 60}}};
  std::array<std::string, 9> excludeMasks;                 // up to 12 each
  std::array<std::string, 9> includeMasks;                 // up to 12 each
  uint8_t numberingMethod = 1;                             // 1 OFF, 2 MAN, 3 AUT
  uint8_t currentCategory = 1;                             // 1..24
  std::string autoDiskName = "DISK";                       // up to 5
  std::string viewerPath = "DVLIST.EXE";                   // up to 255 each
  std::string arcPath = "ARCE.COM";
  std::string zooPath = "ZOO.EXE";
  std::string zipPath = "PKUNZIP.EXE";
  std::string lzhPath = "LHARC.EXE";
  std::string pakPath = "PAK.EXE";
  std::string arjPath = "ARJ.EXE";
  std::string scratchPath = ".";
  std::string targetDrive = "A";                           // up to 1
  std::array<std::string, 24> categories;                  // 10 each, blank-padded
  // Length-prefixed string of up to 20: [0] the length, [1..20] the character positions,
  // positions beyond the length kept as stored.
  std::array<uint8_t, 21> printerSetup{};
  bool printSummary = true;
  bool allowDuplicates = true;
  bool showFileTime = true;

  // Not stored in the definitions file.
  std::string defFile = "DVXLOG.DEF";  // a host name, whole
  std::string listFile = "DVLOG.LST";
  int32_t nextDiskNumber = 0;

  Settings();
};

// Numbering methods.
constexpr uint8_t kNumberingOff = 1;
constexpr uint8_t kNumberingManual = 2;
constexpr uint8_t kNumberingAuto = 3;

// Colour slots.
enum ColorSlot : int {
  kScreenBackground = 0,
  kScreenText = 1,
  kWindowBackground = 2,
  kWindowText = 3,
  kSelectBackground = 4,
  kSelectText = 5,
  kMenuBackground = 6,
  kMenuText = 7,
  kMenuHighlights = 8,
  kMenuBarBackground = 9,
  kMenuBarText = 10,
};

// The built-in settings and the run values as a run starts (for each test).
void ResetSettings();

extern Settings settings;
// The drive the read-disks dialog and the browser work on in this run (up to 1 character).
extern std::string currentDrive;
// Set when the category names were edited; the exit then writes the definitions file.
extern bool categoriesChanged;
