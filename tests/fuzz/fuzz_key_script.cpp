// Fuzz target: any bytes as the keys file of a headless run. The loader must never crash; it
// refuses a malformed script or gives at most one key a byte; every key it gives is taken by
// the non-blocking check only when typed ahead, and by the blocking read in order; and loading
// the same script again gives the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/keyboard.h"

namespace {
struct Taken {
  KeyWord key;
  bool ahead;
  int col, row;
};

// Empties a loaded script: each entry taken with Poll (typed ahead) or else Wait.
std::vector<Taken> Drain(ScriptKeySource& source) {
  std::vector<Taken> taken;
  const size_t count = source.Remaining();
  for (size_t i = 0; i < count; ++i) {
    KeyWord key = 0;
    bool ahead = source.Poll(key);
    if (!ahead && !source.Wait(key)) std::abort();  // a key counted but not there
    int col = 0, row = 0;
    source.LastClick(col, row);
    taken.push_back({key, ahead, col, row});
  }
  KeyWord key;
  if (source.Remaining() != 0 || source.Poll(key) || source.Wait(key)) std::abort();
  return taken;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScriptKeySource first;
  std::string error;
  if (!first.Load(text, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (first.Remaining() > size) std::abort();
  const std::vector<Taken> keys = Drain(first);
  ScriptKeySource again;
  if (!again.Load(text, error)) std::abort();
  const std::vector<Taken> keysAgain = Drain(again);
  if (keys.size() != keysAgain.size()) std::abort();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].key != keysAgain[i].key || keys[i].ahead != keysAgain[i].ahead ||
        keys[i].col != keysAgain[i].col || keys[i].row != keysAgain[i].row)
      std::abort();
  }
  return 0;
}
