// The table of verbs, their help, and the run of one.
#include <cstdio>
#include <string>

#include "platform/run/session.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verbs.h"

namespace {

// Every verb takes these besides its own.
const std::vector<OptionSpec> kCommonOptions = {
    {"--help"},
    {"--catalog", true},
    {"--definitions", true},
    {"--heap", true},
};

const char kCommonHelp[] =
    "  --catalog FILE      the catalogue file (default: the definitions file's, DVLOG.CAT)\n"
    "  --definitions FILE  the definitions file (default DVXLOG.DEF in this directory)\n"
    "  --heap BYTES        the emulated free heap (default 1073741824)\n"
    "  --help              this text\n";

const std::vector<Verb> kVerbs = {
    {"add", "[OPTION]... SOURCE...", "add disks, directories and images to the catalogue",
     "Each SOURCE becomes one volume of the catalogue, read as the Update dialog reads a disk\n"
     "(the same scan, archive readers, label and numbering rules): a directory, a drive letter\n"
     "mapped with --drive (A:), a disk or CD image file, or --images DIR for every image file\n"
     "of a folder (.IMG .IMA .IMZ .VFD .FLP .DSK .ISO .RAW .DD .BIN .VHD .VMDK) in name order.\n"
     "A volume without a label gets one generated from the definitions file's stem (DISK001).\n"
     "The catalogue is written once, at the end, under the lock every writer takes; it need\n"
     "not exist yet.\n"
     "\n"
     "  --images DIR        every image file of DIR, in name order, a volume each\n"
     "  --archives          catalogue the members of the archives found\n"
     "  --category NAME     the category of the new volumes (one of the definitions file's)\n"
     "  --numbering off|manual N|auto\n"
     "                      disk numbers: 0, N, or on from the highest in the catalogue\n"
     "                      (default: the definitions file's method)\n"
     "  --same-label update|new|skip\n"
     "                      a label that is already a volume's: update that volume (its\n"
     "                      comments and categories kept), add this one under a generated\n"
     "                      label (new, the default: no volume is lost), or leave it out\n"
     "  --write-label       write a generated label to the medium too (an image never is)\n"
     "  --drive X=DIR       drive letter X is the directory DIR (or X=IMAGE an image file)\n"
     "\n"
     "Prints a line a volume added: its label, disk number, entries and what could not be\n"
     "listed, tab-separated; progress goes to stderr when it is a terminal, and every source\n"
     "that could not be read is named there. Exit 0 when every source was added, 1 when some\n"
     "were not (the others are kept), 2 for a usage error.\n",
     {{"--images", true},
      {"--archives"},
      {"--category", true},
      {"--numbering", true, "manual"},
      {"--same-label", true},
      {"--write-label"},
      {"--drive", true}},
     RunAdd},
    {"find", "[OPTION]... PATTERN...", "find entries by name, comment, sound or category",
     "Prints every entry of the catalogue that a PATTERN finds, as the browser's Find finds it:\n"
     "the name (an 8.3 name; * and ? are wildcards, and the pattern is upper-cased, so *.zip\n"
     "finds PACK.ZIP) or, with an option, the comment, the sound of the name or the category.\n"
     "An entry is printed once, whichever PATTERN found it. The catalogue file is read as it\n"
     "streams by, with the real names of its companion file.\n"
     "\n"
     "  --comments          PATTERN is matched against the whole comment (*WORD* finds a word\n"
     "                      in it) of entries and volumes\n"
     "  --soundex           names that sound like PATTERN (the part of the name before its\n"
     "                      extension, as the browser's soundeX search compares it)\n"
     "  --category          entries and volumes of the category PATTERN\n"
     "  --free-over N       volumes with more than N bytes free (no PATTERN)\n"
     "  --json              one JSON object a line instead of tab-separated fields\n"
     "\n"
     "Prints a hit a line: volume, disk number, path, name, real name, size and date, separated\n"
     "by tabs (a directory has no size; a volume found gives its free space). Exit 0 with hits,\n"
     "1 without, 2 on error, as grep does.\n",
     {{"--comments"}, {"--soundex"}, {"--category"}, {"--free-over", true}, {"--json"}},
     RunFind},
};

std::string HelpText(const Verb& verb) {
  std::string text = "Usage: dorvane " + std::string(verb.name) + " " + std::string(verb.usage) + "\n" +
                     std::string(verb.summary) + ".\n\n" + std::string(verb.help) + "\nOptions of every verb:\n" +
                     kCommonHelp;
  return text;
}

}  // namespace

const std::vector<Verb>& Verbs() { return kVerbs; }

const Verb* FindVerb(std::string_view name) {
  for (const Verb& verb : kVerbs) {
    if (verb.name == name) return &verb;
  }
  return nullptr;
}

std::string VerbsUsageText() {
  std::string text = "\nFrom the shell, without the full screen (dorvane VERB --help for each):\n";
  for (const Verb& verb : kVerbs) {
    std::string line = "  dorvane " + std::string(verb.name);
    line.resize(18, ' ');
    text += line + std::string(verb.summary) + "\n";
  }
  return text;
}

int RunVerb(const Verb& verb, int argc, char** argv) {
  PrepareOutput();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
  std::vector<OptionSpec> specs = kCommonOptions;
  specs.insert(specs.end(), verb.options.begin(), verb.options.end());
  VerbArgs args;
  std::string error;
  const bool parsed = args.Parse(words, specs, error);
  VerbRun run(verb, args);
  if (!parsed) return run.UsageError(error);
  if (args.Has("--help")) {
    WriteOut(HelpText(verb));
    return FinishOutput(run) ? kExitOk : kExitUsage;
  }
  if (!run.Start()) return kExitUsage;
  const int code = verb.run(run);
  PlatformShutdown();
  return code;
}
