/*
 * Defines the state the browser's levels share; the reset must repeat the start values given here.
 */
#include "browser/browser_state.h"

#include "browser/info_panel.h"

bool infoOpen = true;
bool removedPending = false;
std::string scratchpad;
SearchState searchState;

void ResetBrowserRunState() {
  infoOpen = true;
  removedPending = false;
  scratchpad.clear();
  searchState = SearchState();
  ResetInfoPanelRunState();
}
