#pragma once
// The run of the program on the platform: terminal or headless start, and the one restore path.
#include <cstddef>
#include <string>
#include "platform/run/options.h"

// The largest keys file a headless run reads.
constexpr size_t kMaxKeysFileBytes = 16u << 20;

// Sets up drives, heap, printer, the signal path and the key source (terminal or script).
// Returns false with a message when the run cannot start; badOption then says whether an
// option's file was the reason (the keys file or the screen dump: missing, not a regular
// file, too large, malformed) rather than the run itself (standard input is not a terminal).
bool PlatformStart(const PlatformOptions& options, std::string& error, bool* badOption = nullptr);
// Starts a run that uses no terminal and reads no keys (the shell's verbs): drives, heap and
// the signal path as PlatformStart sets them. Whatever waits for a key meanwhile ends the run
// (exit code 1, with a line on stderr), never blocks on input that nobody types.
void PlatformStartBatch(const PlatformOptions& options);
// True when standard error is a terminal (progress is shown only there).
bool StandardErrorIsTerminal();
// Restores the terminal as it was found (safe to call twice), removes the scratch files still
// claimed and writes the dump file if asked. False when the dump could not be written (the
// message is on stderr).
bool PlatformShutdown();
// Marks the run as failed: a file it had to write at the end was not written (the user was
// shown why). The run then ends with exit code 1 where it would have ended with 0.
void NoteRunFailure();
int RunExitCode(int code);
// Ends the program with the exit code after PlatformShutdown. The only place that calls exit.
[[noreturn]] void PlatformExit(int code);
const PlatformOptions& ActiveOptions();
