#pragma once
// The Configuration Menu of Set-defaults: it opens the colour palette, the default names,
// switches and utilities, the file masks and the print layout, and reads and writes the
// definitions file.
#include <string>

// The definitions file's reading and writing, which belong to the shell: it hands them in.
struct DefinitionsFileActions {
  void (*read)(const std::string& name) = nullptr;
  bool (*write)(const std::string& name) = nullptr;  // false when it failed (and said so)
};

// Runs the Configuration Menu until Esc.
void ConfigurationMenu(const DefinitionsFileActions& definitions);

// Builds the menus of the configuration screens once, at start-up: the Configuration Menu's,
// then each screen's own.
void BuildConfigurationMenus();
