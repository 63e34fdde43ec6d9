// Fuzz target: any bytes as terminal input. Decoding must never crash, must make progress on
// every call (or ask for more input with the units kept), and a timed-out decode must always
// finish: nothing is left waiting once the escape delay has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeyDecoder decoder;
  InputQueue queue;
  // The first byte picks how much time has passed; bytes with the top bits set in pairs stand
  // for curses key codes, so both kinds of input units are exercised.
  int elapsed = size > 0 ? data[0] % 60 : 0;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      queue.Push(0x100 + data[++i] * 2);
    } else {
      queue.Push(data[i]);
    }
  }
  while (!queue.Empty()) {
    size_t before = queue.Size();
    DecodeResult result = decoder.Decode(queue, elapsed);
    if (result.kind == DecodeResult::Kind::kNeedMore) {
      if (elapsed >= kEscapeDelayMs || queue.Size() != before) std::abort();
      elapsed = kEscapeDelayMs;  // time passes; the next decode must settle it
      continue;
    }
    if (queue.Size() >= before) std::abort();
  }
  return 0;
}
