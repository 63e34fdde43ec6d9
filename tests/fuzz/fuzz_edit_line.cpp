// Fuzz target: the line editor driven by any sequence of key words, over a field of any length
// (1 to 80) at any place on the screen where it fits, starting from any printable text. It
// must never crash; the text it leaves stays within the field's length (or is the single Esc
// character after Esc); typed keys add only their characters; the cursor stays on the field;
// and nothing outside the field's rows and columns is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "ui/line_editor.h"
#include "ui/screen_helpers.h"

namespace {
constexpr size_t kMaxKeys = 4096;
constexpr uint8_t kFill = 0xB1;  // what the screen holds where the field is not
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int maxLen = 1 + data[0] % 80;
  const bool twoLines = maxLen > 40;
  const int width = twoLines ? 41 : maxLen + 1;  // the field and the blank after it
  const int startCol = 1 + data[1] % (80 - width + 1);
  const int startRow = 1 + data[2] % (twoLines ? 24 : 25);
  const size_t initial = std::min<size_t>(data[3] % (maxLen + 1), size - 4);
  std::string text;
  for (size_t i = 0; i < initial; ++i) text.push_back(static_cast<char>(32 + data[4 + i] % 95));
  std::string allowed = text;  // every character the text may come to hold

  auto script = std::make_unique<ScriptKeySource>();
  for (size_t i = 4 + initial; i + 1 < size && script->Remaining() < kMaxKeys; i += 2) {
    const KeyWord key = static_cast<KeyWord>(data[i] << 8 | data[i + 1]);
    script->Add(key);
    allowed.push_back(static_cast<char>(key & 0xFF));
  }
  TheKeyboard().SetSource(std::move(script));
  TheKeyboard().SetExhaustedHook(nullptr);  // an empty script reads as Esc: the edit ends
  TheScreen() = Screen();
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) TheScreen().Put(col, row, kFill, 0x07);
  ResetLineEditorRunState();
  ResetSettings();
  TheScreen().GotoXY(startCol, startRow);

  EditLine(text, maxLen);

  if (LastEditKey == 27) {
    if (text != "\x1B") std::abort();
  } else {
    if (LastEditKey != 1 && LastEditKey != 2 && LastEditKey != 13) std::abort();
    if (static_cast<int>(text.size()) > maxLen) std::abort();
    for (char c : text)
      if (c != ' ' && allowed.find(c) == std::string::npos) std::abort();
  }
  const int lastRow = startRow + (twoLines ? 1 : 0);
  const int lastCol = startCol + width - 1;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const bool field = row >= startRow && row <= lastRow && col >= startCol && col <= lastCol;
      if (!field && TheScreen().Get(col, row).ch != kFill) std::abort();
    }
  }
  const CursorState& cursor = TheScreen().Cursor();
  if (cursor.row < startRow || cursor.row > lastRow || cursor.col < startCol || cursor.col > startCol + 39) std::abort();
  return 0;
}
