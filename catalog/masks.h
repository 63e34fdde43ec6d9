#pragma once
// The include/exclude file-mask test that decides which files enter the catalogue, shared by
// the volume scan, the archive readers and the browser's view filter and search.
#include <string>

// The mask being tested (and the browser's search text), up to 80 characters.
extern std::string maskBuffer;
// maskBuffer as the run starts (empty).
void ResetMaskRunState();

// Whether a file of this name enters the catalogue under the mask lists of the settings.
bool PassesMasks(const std::string& name);
// Whether name matches the mask now in maskBuffer (byte for byte, no case folding).
bool MatchMask(const std::string& name);
// The same with the mask given: it is put into maskBuffer first.
bool MatchMask(const std::string& mask, const std::string& name);
