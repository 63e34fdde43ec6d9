// Entry point of the catalogue program: a verb as the first argument runs from the shell,
// anything else is the full-screen program.
#include "shell/program.h"
#include "shell/verbs/verbs.h"

int main(int argc, char** argv) {
  if (argc > 1 && argv[1]) {
    if (const Verb* verb = FindVerb(argv[1])) return RunVerb(*verb, argc - 1, argv + 1);
  }
  return RunDorvane(argc, argv);
}
