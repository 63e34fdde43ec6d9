#include "ui/yes_no_menu.h"

MenuBar yesNoMenu;

void BuildYesNoMenu() {
  BuildMenu(yesNoMenu, {.top = 23, .bottom = 23},
            {
                {23, 42, 4, kNoKey, "No", "Abort This Function"},
                {23, 34, 5, kYesKey, "Yes", "Perform This Function"},
            });
}

YesNo AskYesNo(bool escapeAnswers) {
  for (;;) {
    // Run hands the letter back in capitals, so y and n answer too.
    switch (yesNoMenu.Run() & 0xFF) {
      case 'Y': return YesNo::kYes;
      case 'N': return YesNo::kNo;
      case 27:
        if (escapeAnswers) return YesNo::kEscape;
        break;
      default: break;
    }
  }
}
