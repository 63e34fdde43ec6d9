#pragma once
// The file masks of Set-defaults: the include and exclude masks and their switches.

// The screen, until Esc.
void MaskSettings();
// Builds the screen's menus once.
void BuildMaskMenus();
