#pragma once
// The configuration screens of Set-defaults: the Configuration Menu, the colour palette, the
// default names, switches and utilities, the file masks and the print layout, and the reading
// and writing of the definitions file.
#include <cstddef>
#include <string>

// The definitions file's reading and writing, which belong to the shell: it hands them in.
struct DefinitionsFileActions {
  void (*read)(const std::string& name) = nullptr;
  bool (*write)(const std::string& name) = nullptr;  // false when it failed (and said so)
};

// Runs the Configuration Menu until Esc.
void ConfigurationMenu(const DefinitionsFileActions& definitions);
// The framed sample of every colour slot at work, its corner at (column, row).
void ColorSample(int column, int row);
// The colour palette: arrows change a slot at once; Esc puts every slot back.
void ColorsScreen();
// The "Defaults/Utilities" screen: file names, switches and utility paths, until Esc.
void DefaultsScreen();
// The one-line prompt on the menu rows that replaces a text setting: Esc or an empty answer
// keeps the old value; an answer is upper-cased and cut to capacity.
void EnterNew(std::string& value, const std::string& description, size_t capacity);
// The include and exclude masks and their switches, until Esc.
void MaskSettings();

// Builds the menus of the configuration screens once, at start-up: the Configuration Menu's,
// then each screen's own.
void BuildConfigurationMenus();
void BuildColorsMenus();
void BuildDefaultsMenus();
void BuildMaskMenus();
