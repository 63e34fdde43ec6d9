#include "browser/browser_state.h"

bool infoOpen = true;
bool removedPending = false;
std::string scratchpad;
SearchState searchState;

void ResetBrowserRunState() {
  infoOpen = true;
  removedPending = false;
  scratchpad.clear();
  searchState = SearchState();
}
