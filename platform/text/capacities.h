#pragma once
// The capacities of the program's strings, as DOS sized them: a longer text assigned is cut.
#include <cstddef>

// A file, directory, archive member or volume name (a volume's with its ":"), and a mask.
inline constexpr size_t kNameCapacity = 12;
// A category name, always blank-padded to it.
inline constexpr size_t kCategoryCapacity = 10;
// A comment, a catalogue or definitions file name, the search text and the mask being tested.
inline constexpr size_t kTextCapacity = 80;
// A utility's path with its option words, and the scratch-pad directory.
inline constexpr size_t kUtilityPathCapacity = 255;
