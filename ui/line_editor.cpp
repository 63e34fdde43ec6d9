#include "ui/line_editor.h"

#include "ui/screen_helpers.h"

void EditLine(std::string& text, int maxLen) {
  (void)maxLen;
  (void)text;
  LastEditKey = 13;
}
