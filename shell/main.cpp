// Entry point of the catalogue program.
#include "shell/program.h"

int main(int argc, char** argv) { return RunDorvane(argc, argv); }
