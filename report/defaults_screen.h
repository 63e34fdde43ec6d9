#pragma once
// The "Defaults/Utilities" screen of Set-defaults: file names, switches and utility paths.
#include <cstddef>
#include <string>

// The screen, until Esc.
void DefaultsScreen();
// The one-line prompt on the menu rows that replaces a text setting: Esc or an empty answer
// keeps the old value; an answer is upper-cased and cut to capacity.
void EnterNew(std::string& value, const std::string& description, size_t capacity);
// Builds the screen's menus once.
void BuildDefaultsMenus();
