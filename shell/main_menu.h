#pragma once
// The main menu of the program and the key words of its items.
#include <cstdint>

#include "ui/menu_bar.h"

extern MenuBar mainMenu;

constexpr uint16_t kViewKey = 0x2F56;
constexpr uint16_t kUpdateKey = 0x1655;
constexpr uint16_t kDeleteVolumesKey = 0x2044;
constexpr uint16_t kSetDefaultsKey = 0x1F53;
constexpr uint16_t kFindDuplicatesKey = 0x2146;
constexpr uint16_t kReadKey = 0x1352;
constexpr uint16_t kWriteKey = 0x1157;
constexpr uint16_t kExitKey = 0x011B;

// Builds the main menu; the Delete-volumes help names the catalogue file current at this call.
// A second call does nothing.
void BuildMainMenu();
// Builds the shell's menus (the main menu, then the Yes/No menu) once, at start-up; a second
// call does nothing.
void BuildShellMenus();
