#pragma once
// The Delete Volumes screen of the main menu: the volumes of the catalogue in a list, and each
// one chosen freed at once with everything it holds (no removed marks are left).
#include "ui/menu_bar.h"

// Builds the delete-volume menu once; a second call does nothing.
void BuildDeleteVolumesMenu();

// The screen, until Esc (also an Esc given to the confirmation). The caller blanks the centre
// first. The information window is closed meanwhile and open again afterwards.
void DeleteVolumes();
