#pragma once
// The program's one text-entry field: up to 80 characters on one line of 40 cells, or two lines
// when maxLen is over 40. It starts at the cursor position and always inserts; a character code
// page 437 lacks (pasted from a terminal of today) is refused with the bell.
#include <cstdint>
#include <string>

// What LastEditKey holds after each key that ends an edit.
namespace edit_keys {
constexpr uint8_t kPgUp = 1;
constexpr uint8_t kPgDn = 2;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
}  // namespace edit_keys

// Edits text in place; sets LastEditKey to the edit_keys code of the key that ended it. After
// Esc the text is the single character 27. Leaves the cursor hidden.
void EditLine(std::string& text, int maxLen);
// The editor's display lines as the run starts (empty).
void ResetLineEditorRunState();
