// Failure and notice boxes: the I/O error box, the fatal abort box, the memory boxes,
// general notices and the free-memory display on the bottom line.
#pragma once
#include <string>

// Text for a DOS/runtime I/O error code ("Unrecognized Error" for unknown codes).
std::string IoErrorText(int code);

// Centres a message in the 76-column message area of a box (padded with spaces).
std::string CentreMessage(const std::string& m);

// Takes the pending I/O result; when it is non-zero shows its text in a box, waits for a key
// and returns true. Returns false (nothing shown) when no error is pending.
bool IoErrorBox();

// Shows a fatal message and waits until a key is waiting, without taking it.
void AbortBox(const std::string& message);

// Shows the "memory low" box and waits for a key.
void MemoryLowBox();

// Shows a notice message in a box and waits for a key.
void NoticeBox(const std::string& message);

// Shows the "not an archive" notice.
void NotArchiveBox();

// Shows the "not enough memory" notice.
void NoMemoryNotice();

// Shows the free bytes of the heap on the bottom line (blinking light red when low).
void MemoryFreeDisplay();
