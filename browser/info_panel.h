#pragma once
// The information window at the right of the browser: the entry panel (name, path, volume,
// date or free space, size, disk number, category) and the comment panel under it.
#include <cstdint>
#include <string>

#include "catalog/catalog.h"

// Draws both panels' frames and labels (no entry's details) and sets infoOpen.
void OpenInfoPanel();
// Blanks columns 31 to 80 of rows 3 to 13 and clears infoOpen.
void CloseInfoPanel();
// Writes the details and the comment of list[index] into the open window; nothing for 0.
// An entry with a real name shows it on the row under the entry panel.
void ShowEntryInfo(const NodeList& list, int64_t index);
// Forgets the row the real name was shown on (a new run).
void ResetInfoPanelRunState();

// A packed DOS date and time as the window shows it: month/day/year without leading zeros
// (7/4/1992), then a blank and hh:mm when withTime, or seven blanks.
std::string EntryDateText(int32_t stamp, bool withTime);
