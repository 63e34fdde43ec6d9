#pragma once
// The definitions file: every stored setting, 106 text lines.
#include <string>

// Loads the settings from the file when it can be opened (silently keeps them otherwise);
// the menu bar attribute is recomputed in any case.
void ReadDefinitions(const std::string& name);
// Creates or overwrites the file with the current settings; a failed creation is shown in a box.
void WriteDefinitions(const std::string& name);
