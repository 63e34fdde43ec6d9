#pragma once
// The colour palette of Set-defaults.

// The framed sample of every colour slot at work, its corner at (column, row).
void ColorSample(int column, int row);
// The colour palette: arrows change a slot at once; Esc puts every slot back.
void ColorsScreen();
// Builds the palette's menus once.
void BuildColorsMenus();
