// The emulated free-heap budget.
#include "platform/run/heap.h"

namespace {
// May dip below 0 if a caller charged past its threshold test; shown as 0 then, and releases
// still balance the charges.
int64_t freeBytes = kDefaultHeapBytes;
}  // namespace

int64_t HeapFree() { return freeBytes < 0 ? 0 : freeBytes; }
void HeapSetBudget(int64_t bytes) { freeBytes = bytes < 0 ? 0 : bytes; }
void HeapCharge(int64_t bytes) { freeBytes -= bytes; }
void HeapRelease(int64_t bytes) { freeBytes += bytes; }
