#pragma once
// The emulated free heap. Every allocation that has a DOS size is charged at that size
// (55 bytes a catalogue node, 81 a comment, 4n+2 a node list, 2 bytes a cell of a saved screen
// rectangle, menu items and their texts), so every low-memory path can be driven with --heap.
#include <cstdint>

// Enough for a catalogue of ten million entries (55 bytes each), and still a figure of ten digits
// that fits the Memory Free field.
constexpr int64_t kDefaultHeapBytes = 1073741824;

// Free bytes of the budget (what the program shows as "Memory Free").
int64_t HeapFree();
void HeapSetBudget(int64_t bytes);
// Charges and releases an allocation's DOS size. Charging never fails: callers test the
// thresholds before they allocate; the figure may not go below 0.
void HeapCharge(int64_t bytes);
void HeapRelease(int64_t bytes);

// DOS sizes of the program's records.
constexpr int64_t kNodeHeapBytes = 55;
constexpr int64_t kCommentHeapBytes = 81;
// A comment string of the given length: 81 bytes up to 80 characters, as DOS sized them; a
// longer listing path is charged at its length and its length byte.
inline int64_t CommentHeapBytes(int64_t length) { return length < kCommentHeapBytes ? kCommentHeapBytes : length + 1; }
inline int64_t NodeListHeapBytes(int64_t n) { return 4 * n + 2; }
