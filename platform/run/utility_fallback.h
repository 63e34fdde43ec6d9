#pragma once
// The Linux tools that stand in for the DOS utilities named by the built-in settings (DVLIST.EXE,
// PKUNZIP.EXE, ...), when no program of that name is there.
#include <string>
#include <vector>

#include "platform/run/run_command.h"

// Commands to try in order for a DOS utility name (matched without regard to case) that was not
// found; empty for any other name. The arguments keep the caller's words, reordered or with the
// tool's own option words where the tool needs them.
std::vector<CommandLine> UtilityFallbacks(const std::string& dosName, const CommandLine& command);
