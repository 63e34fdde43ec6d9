#pragma once
// The program's one text-entry field: up to 80 characters on one line of 40 cells, or two lines
// when maxLen is over 40. It starts at the cursor position and always inserts.
#include <string>

// Edits text in place; sets LastEditKey (1 PgUp, 2 PgDn, 13 Enter, 27 Esc). After Esc the
// text is the single character 27. Leaves the cursor hidden.
void EditLine(std::string& text, int maxLen);
// The editor's display lines as the run starts (empty).
void ResetLineEditorRunState();
