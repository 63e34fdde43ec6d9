#pragma once
// The main screen: start-up, the main menu loop, the exit box, and the catalogue title block.
#include <string>
#include <vector>

// The file-name arguments of the command line, in order; RunDorvane sets them before StartUp.
extern std::vector<std::string> commandLineFiles;
// Takes the file arguments: a .DEF name becomes the definitions file name, a .LST/.ASC name or
// one without extension is ignored, any other becomes the default catalogue; later ones win.
void ApplyCommandLineFiles(const std::vector<std::string>& files);
// The shell's own run state as the program begins: no file arguments, no saved screen state.
void ResetShellRunState();

// The run state of every module, then the settings a run starts with, before the definitions
// file is read (StartUp, and the shell's verbs, which have no screen).
void SetRunState();

// Saves the terminal's screen state, sets the run state, reads the definitions, takes the
// command-line files, makes the empty catalogue, builds every menu and shows the title screen
// when the settings ask for it.
void StartUp();
// Runs the main menu until the user confirms the exit.
void MainMenuLoop();
// The exit box: true when the user confirmed leaving.
bool ExitMenu();
// "Catalog Title" with the current catalogue file name centred in its frame (rows 7-12).
void CatalogTitle();
// Blanks columns 9-68 of rows 3-20 in the current text colours.
void ClearCentre();
// Puts back the screen state saved by StartUp (cursor position and shape, text attribute)
// and clears the screen, as the program does just before it ends.
void RestoreStartScreen();
