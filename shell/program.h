#pragma once
// The catalogue program from its entry to its exit: options, platform start, StartUp,
// the default catalogue, the main menu loop and the exit.
int RunDorvane(int argc, char** argv);
