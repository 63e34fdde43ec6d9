#pragma once
// The Yes/No confirmation menu on row 23, shared by every screen that asks a question.
// Callers loop on yesNoMenu.Run() themselves until they get the answer they accept.
class MenuBar;

extern MenuBar yesNoMenu;

// Key words of its two items.
constexpr unsigned short kYesKey = 0x1559;
constexpr unsigned short kNoKey = 0x314E;

// Builds the shell's menus (the main menu and the Yes/No menu) once, at start-up.
void BuildShellMenus();
