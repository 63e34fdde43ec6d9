#pragma once
// The run of the program on the platform: terminal or headless start, and the one restore path.
#include <string>
#include "platform/options.h"

// Sets up drives, heap, printer and the key source (terminal or script). Returns false with a
// message when the run cannot start (for example standard input is not a terminal).
bool PlatformStart(const PlatformOptions& options, std::string& error);
// Restores the terminal as it was found (safe to call twice); writes the dump file if asked.
void PlatformShutdown();
// Ends the program with the exit code after PlatformShutdown. The only place that calls exit.
[[noreturn]] void PlatformExit(int code);
const PlatformOptions& ActiveOptions();
