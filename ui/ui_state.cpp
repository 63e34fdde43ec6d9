// The UI kit's run state, reset by start-up and by the test harness alike.
#include "ui/ui_state.h"

#include "ui/line_editor.h"
#include "ui/menu_bar.h"
#include "ui/screen_helpers.h"

void ResetUiRunState() {
  ResetMenuRunState();
  ResetScreenRunState();
  ResetLineEditorRunState();
}
