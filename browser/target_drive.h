#pragma once
// The drive-letter prompt of the commands that reach the real file of an entry (Kill, <SPACE>
// and vieW): the letter of the disk on which the entry's file is now.
#include <string>

#include "platform/terminal/keyboard.h"

// The prompt texts of the commands that ask.
inline constexpr char kKillDrivePrompt[] = "DEFAULT Target Drive is ";
inline constexpr char kToolDrivePrompt[] = "Default TARGET drive is ";

// Builds the drive menu once; a second call does nothing.
void BuildDriveMenu();

// Shows prompt + letter + ":" on row 20 and lets the user choose the letter: Up and Down step
// through A to Z (round the ends), a typed letter takes that letter. Returns Enter or Esc;
// settings.targetDrive and currentDrive hold the letter shown, also after Esc. The caller acts
// only on Enter, and makes the key its own, so Esc here closes the browser level.
KeyWord TargetDrivePrompt(const std::string& prompt);
