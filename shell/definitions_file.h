#pragma once
// The definitions file: every stored setting, 106 text lines.
#include <string>

// Loads the settings from the file when it can be opened (silently keeps them otherwise);
// the menu bar attribute is recomputed in any case.
void ReadDefinitions(const std::string& name);
// Replaces the file whole with the current settings (another program writing it is waited for
// briefly). A failure is shown in a box and the old file is left as it was: false then.
bool WriteDefinitions(const std::string& name);
