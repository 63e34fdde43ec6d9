#pragma once
// The UI kit as a whole: the run state of all its parts, reset in one call.

// The kit's run state as the program begins: the menus' (no help row, no menu drawn, the default
// bar colour), the screen helpers' attributes and the line editor's lines.
void ResetUiRunState();
