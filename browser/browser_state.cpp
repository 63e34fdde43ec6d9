#include "browser/browser_state.h"

bool infoOpen = true;
int64_t prevHighlight = 0;
bool removedPending = false;
std::string scratchpad;
SearchState searchState;

void ResetBrowserRunState() {
  infoOpen = true;
  prevHighlight = 0;
  removedPending = false;
  scratchpad.clear();
  searchState = SearchState();
}
