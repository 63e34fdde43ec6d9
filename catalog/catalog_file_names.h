#pragma once
// Name helpers shared by the catalogue writer and the backup copy; not part of the public
// catalogue-file interface.
#include <string>

// Whether two DOS names denote the same file (names match without regard to case).
bool SameFile(const std::string& a, const std::string& b);
