#pragma once
// Running other programs. The screen is handed back to the terminal for the child and repainted
// from the cell array afterwards. No shell ever interprets a command built from outside data:
// the argument vector is built by the caller, and each word stays one argument.
#include <string>
#include <vector>

struct CommandLine {
  std::string program;            // DOS name or host name; found in the current directory, then PATH
  std::vector<std::string> args;  // each passed as one argument, whatever characters it holds
  std::string outputFile;         // when set: the child's standard output goes to this DOS file
};

// Status as the DOS command runner gives it: 0 the program ran (its own exit code is not looked
// at), 2 not found, 8 not enough memory, other negative or DOS codes for other failures.
int RunCommand(const CommandLine& command);
// Starts the interactive shell (COMSPEC, else SHELL, else /bin/sh) with the given prompt marks.
int RunInteractiveShell(const std::string& promptPrefixVariable);

// Finds the host path of a program named without a path: the current directory first, then PATH,
// names matched without regard to case. Empty when not found.
std::string FindProgram(const std::string& name);

// Hooks the terminal renderer installs so a child gets the real terminal and the screen is
// repainted afterwards; no-ops headless.
using TerminalHandOver = void (*)();
void SetTerminalHandOverHooks(TerminalHandOver suspend, TerminalHandOver resume);
