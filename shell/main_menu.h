#pragma once
// The main menu of the program and the key words of its items.
#include <cstdint>

#include "ui/menu_bar.h"

extern MenuBar mainMenu;

constexpr KeyWord kViewKey = LetterKey('V');
constexpr KeyWord kUpdateKey = LetterKey('U');
constexpr KeyWord kDeleteVolumesKey = LetterKey('D');
constexpr KeyWord kSetDefaultsKey = LetterKey('S');
constexpr KeyWord kFindDuplicatesKey = LetterKey('F');
constexpr KeyWord kReadKey = LetterKey('R');
constexpr KeyWord kWriteKey = LetterKey('W');
constexpr KeyWord kExitKey = keys::kEsc;

// Builds the main menu; the Delete-volumes help names the catalogue file current at this call.
// A second call does nothing.
void BuildMainMenu();
// Builds the shell's menus (the main menu, then the Yes/No menu) once, at start-up; a second
// call does nothing.
void BuildShellMenus();
