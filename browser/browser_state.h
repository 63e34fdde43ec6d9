#pragma once
// The browser's run state: what outlives every level and every View command of a run (the
// information window's state, pending removals, the comment scratchpad and the last search).
#include <string>

#include "platform/terminal/keyboard.h"

// The information window is open.
extern bool infoOpen;
// An entry was marked removed and not yet freed (leaving the first level frees it).
extern bool removedPending;
// The comment scratchpad (up to 80 characters).
extern std::string scratchpad;

// The last search, repeated by Next on any level and in any later View. The pattern itself
// lives in maskBuffer, which the view filter shares.
struct SearchState {
  KeyWord searchKind = 0;      // a search_kinds key word, 0 before the first search
  std::string soundexTyped;    // the text typed for a soundex search, for the messages
  std::string freeSpaceText;   // the free-space figure as typed (up to 10 characters)
  double freeSpaceLimit = 0;   // the free-space threshold
};
extern SearchState searchState;

// The run state as the run starts: the window open, nothing pending or kept.
void ResetBrowserRunState();
// Builds every menu of the browser once, at start-up; a second call does nothing.
void BuildBrowserMenus();
