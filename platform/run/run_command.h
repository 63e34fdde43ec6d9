#pragma once
// Running other programs. The screen is handed back to the terminal for the child and repainted
// from the cell array afterwards. No shell ever interprets a command built from outside data:
// the argument vector is built by the caller, and each word stays one argument.
#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
  std::string program;            // DOS name or host name; a bare name is found as FindProgram finds it
  std::vector<std::string> args;  // each passed as one argument, whatever characters it holds
  std::string outputFile;         // when set: the child's standard output goes to this DOS file
};

// Status as the DOS command runner gives it: 0 the program ran (its own exit code is not looked
// at), 2 not found, 8 not enough memory, other negative or DOS codes for other failures. Every
// argument that is a full DOS path of a mapped drive ("A:\DOCS\PACK.ZIP") reaches the program
// as the host path it names; a file of an image drive as the path of a read-only copy of it,
// made for the command and removed when it ends.
int RunCommand(const CommandLine& command);
// The same with the DOS paths among the arguments marked by the caller (by index; one not
// marked counts as false): only those are handed over as host paths. Every other argument
// reaches the program exactly as given, also a name out of an archive that only looks like a
// DOS path.
int RunCommand(const CommandLine& command, const std::vector<bool>& dosPaths);
// Starts the interactive shell (COMSPEC, else SHELL, else /bin/sh) with the given prompt marks.
int RunInteractiveShell(const std::string& promptPrefixVariable);

// The value of a variable of the program's environment; empty when it is not set.
std::string EnvironmentValue(const std::string& name);
// The bytes the program's environment takes as DOS keeps it: each "NAME=value" string and its
// zero byte, and the zero byte that ends the block.
int64_t EnvironmentBytes();

// Finds the host path of a program named without a path, names matched without regard to case:
// a DOS program name (with .COM, .EXE or .BAT) in the current directory first, as DOS looked,
// then on PATH (there also without its extension); any other name on PATH only. Empty when not
// found. The Linux tools that stand in for the utilities and the shell are looked for on PATH
// only.
std::string FindProgram(const std::string& name);

// Hooks the terminal renderer installs so a child gets the real terminal and the screen is
// repainted afterwards; no-ops headless.
using TerminalHandOver = void (*)();
void SetTerminalHandOverHooks(TerminalHandOver suspend, TerminalHandOver resume);
// The hook that clears the terminal's own screen once it is handed over, so the shell starts
// on a clear screen with the program's notice at the top; a no-op headless.
void SetTerminalClearHook(TerminalHandOver clear);
// The hook that writes a run of text on the handed-over terminal in the colours of a DOS
// attribute (and back to plain after it), so the notice keeps its colours; headless the text
// goes out plain.
using TerminalTextHook = void (*)(const std::string& utf8, uint8_t attr);
void SetTerminalTextHook(TerminalTextHook write);
