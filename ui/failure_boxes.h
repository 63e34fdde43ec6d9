// Failure and notice boxes shown on the menu rows 22 and 23: the I/O error box, the abort box,
// the memory boxes, general notices; and the free-memory figure on row 2.
#pragma once
#include <functional>
#include <string>

// Text for a DOS/runtime I/O error code ("Unrecognized Error" for unknown codes).
std::string IoErrorText(int code);

// Puts one blank before and one after the message while it is shorter than 77 characters
// (so it ends up 77 or 78 long); a longer one is returned unchanged.
std::string CentreMessage(const std::string& m);

// A run without a screen (the shell's verbs) has the boxes' messages handed to this instead:
// each box then gives its message (as it would show it, without the key prompt) and returns at
// once, as if a key had been pressed. Empty: the boxes are shown.
void SetBoxReporter(std::function<void(const std::string& message)> reporter);

// Takes the pending I/O result; when it is non-zero shows its text in a box, waits for a key
// and returns true. Returns false (nothing shown) when no error is pending.
bool IoErrorBox();
// The same box for a code a caller was handed (a reader's result); false for 0.
bool IoErrorBox(int code);

// Shows the message (as given, centred) over "Current Operation Was Aborted! ..." and returns
// once a key is waiting, without taking it: the next reader of the keyboard gets that key.
void AbortBox(const std::string& message);

// AbortBox with "TOO LITTLE MEMORY FOR THIS OPERATION".
void MemoryLowBox();

// Shows the message (centred) over "Correct And Press Any Key ..."; waits for a key, then takes
// every key waiting.
void NoticeBox(const std::string& message);

// NoticeBox with "FILE IS NOT AN ARCHIVE OR FILE NOT FOUND", then row 20 columns 3-36 blanked.
void NotArchiveBox();

// NoticeBox with "TOO LITTLE MEMORY FOR THIS OPERATION".
void NoMemoryNotice();

// "Memory Free: " and the free heap bytes on row 2 (blinking light red below 10000).
void MemoryFreeDisplay();
