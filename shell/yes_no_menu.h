#pragma once
// The Yes/No confirmation menu on row 23, shared by every screen that asks a question.
// Callers loop on yesNoMenu.Run() themselves until they get the answer they accept.
#include <cstdint>

#include "ui/menu_bar.h"

extern MenuBar yesNoMenu;

// Key words of its two items.
constexpr uint16_t kYesKey = 0x1559;
constexpr uint16_t kNoKey = 0x314E;

// Builds the Yes/No menu; a second call does nothing.
void BuildYesNoMenu();
// Builds the shell's menus (the main menu, then the Yes/No menu) once, at start-up; a second
// call does nothing.
void BuildShellMenus();
