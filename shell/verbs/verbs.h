#pragma once
// The verbs: the catalogue from the shell, without the full screen ("dorvane find *.ZIP").
// One table of verbs, each with its options and help; the first argument names the verb.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/verbs/verb_args.h"

class VerbRun;

struct Verb {
  std::string_view name;
  std::string_view usage;    // what follows the verb: "[OPTION]... SOURCE..."
  std::string_view summary;  // one line
  std::string_view help;     // what it does, its options and its exit codes
  std::vector<OptionRule> options;  // its own; the ones every verb takes are added
  int (*run)(VerbRun& run);
};

// The verbs in the order the help lists them.
const std::vector<Verb>& Verbs();
// The verb of that name; nullptr for any other word (a catalogue file named like a verb is
// given as ./find).
const Verb* FindVerb(std::string_view name);
// Runs the verb on the words after it; the exit code: 0, 1 as the verb says, 2 for a usage
// error (a message on stderr).
int RunVerb(const Verb& verb, int argc, char** argv);

// The lines on the verbs that the program's own --help ends with.
std::string VerbsUsageText();

// The verbs' own entry points (one file each).
int RunAdd(VerbRun& run);
// Test seam: called by add once its sources are read, before the catalogue file is locked and
// looked at again.
extern std::function<void()> addSourcesRead;
int RunFind(VerbRun& run);
int RunList(VerbRun& run);
int RunSizes(VerbRun& run);
int RunReport(VerbRun& run);
int RunExport(VerbRun& run);
int RunCheck(VerbRun& run);
