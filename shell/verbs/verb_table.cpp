// The table of verbs, their help, and the run of one.
#include <string>

#include "platform/run/session.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verbs.h"
#include "ui/failure_boxes.h"

namespace {

// Every verb takes these besides its own.
const std::vector<OptionRule> kCommonOptions = {
    {"--help"},
    {"--catalog", true},
    {"--definitions", true},
    {"--heap", true},
};

// HelpText puts this block after the verb's own help, while parsing goes by kCommonOptions alone.
// The two lists are not derived from each other, so an option added to one needs its entry in the
// other to be both accepted and described.
const char kCommonHelp[] =
    "  --catalog FILE      the catalogue file (default: the definitions file's, DVLOG.CAT)\n"
    "  --definitions FILE  the definitions file (default DVXLOG.DEF in this directory)\n"
    "  --heap BYTES        the emulated free heap (default 1073741824)\n"
    "  --help              this text\n";

// Each row fills Verb in field order: name, usage, summary, help, the verb's own option rules and
// the function RunVerb calls. The rules decide what parses and whether a value follows; the help
// text is only printed, so a new option needs a line in both. An empty rule list, as ls and du
// have, leaves a verb with just the common options. Summaries end without a full stop because
// HelpText adds one, and help texts end with a line end because HelpText goes straight on after
// them.
const std::vector<Verb> kVerbs = {
    {"add", "[OPTION]... SOURCE...", "add disks, directories and images to the catalogue",
     "Each SOURCE becomes one volume of the catalogue, read as the Update dialog reads a disk\n"
     "(the same scan, archive readers, label and numbering rules): a directory, a drive letter\n"
     "mapped with --drive (A:), a disk or CD image file, or --images DIR for every image file\n"
     "of a folder (.IMG .IMA .IMZ .VFD .FLP .DSK .ISO .RAW .DD .BIN .VHD .VMDK) in name order.\n"
     "A volume without a label gets one generated from the definitions file's stem (DISK001).\n"
     "The catalogue is written once, at the end, under the lock every writer takes; it need\n"
     "not exist yet. The real names of its companion file are read with it and written again\n"
     "with those of the volumes added.\n"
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
     "were not (the others are kept), 2 for a usage error or when nothing could be written.\n",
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
     "finds PACK.ZIP), or the real name without regard to case (*to ann* finds Letter to\n"
     "Ann.doc), or, with an option, the comment, the sound of the name or the category.\n"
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
    {"ls", "[OPTION]... [VOLUME[:\\PATH]]", "list the volumes, or a volume's directory or archive",
     "Without VOLUME, the volumes of the catalogue as the browser's Volumes level lists them:\n"
     "label, disk number, free bytes, the date it was read and category. With VOLUME, the\n"
     "entries of its root; with VOLUME:\\PATH, those of that directory or of that archive\n"
     "(when its members were read), as the browser's Dir level lists them: name, size (none\n"
     "for a directory), date and real name. The include and exclude masks of the definitions\n"
     "file apply when they are on, as in the browser. Tab-separated.\n"
     "\n"
     "Exit 0, 1 when VOLUME[:\\PATH] is not in the catalogue, 2 on error.\n",
     {},
     RunList},
    {"du", "[OPTION]... [VOLUME[:\\PATH]]", "total the bytes and files under volumes and directories",
     "Without VOLUME, the bytes and files of each volume; with VOLUME or VOLUME:\\PATH, of that\n"
     "directory and of each directory below it, each with everything below it: totalled from\n"
     "the catalogue, the medium not needed, biggest first. An archive counts as the file it\n"
     "is (its members are inside its bytes). Lines of bytes, files and path, tab-separated.\n"
     "\n"
     "Exit 0, 1 when VOLUME[:\\PATH] is not in the catalogue, 2 on error.\n",
     {},
     RunSizes},
    {"export", "--format csv|json [OPTION]...", "every entry with all its fields, as CSV or JSON lines",
     "Writes every entry of the catalogue (files, directories and archive members) with its\n"
     "volume, disk number, path, 8.3 name, real name, size, date, attributes, category and\n"
     "comment, in UTF-8: the catalogue's code page 437 texts converted, real names as stored\n"
     "(a byte that is no UTF-8 given as U+FFFD). CSV as RFC 4180 has it, with a header row and\n"
     "CR LF line ends; JSON one object a line, null for what an entry has not. A directory has\n"
     "no size; attributes are the DOS attribute byte (16 a directory, 32 archive, 1 read-only,\n"
     "2 hidden, 4 system). The catalogue file is read as it streams by.\n"
     "\n"
     "  --format csv|json   the format (needed)\n"
     "\n"
     "Exit 0, 2 on error.\n",
     {{"--format", true}},
     RunExport},
    {"report", "[OPTION]... [--list-file FILE]", "the catalogue report, as Print writes it",
     "The report Print writes at View's first level (every entry the view shows, in the print\n"
     "layout of the definitions file: its columns, lines a page, page headers and summary), on\n"
     "standard output or into the list file FILE, byte for byte as Print writes a list file.\n"
     "\n"
     "  --list-file FILE    write the report into FILE (replaced whole when it is written)\n"
     "\n"
     "Exit 0, 1 when the report could not be written, 2 on error.\n",
     {{"--list-file", true}},
     RunReport},
    {"check", "[OPTION]... [FILE]", "say what is wrong with a catalogue file and its real names",
     "Reads the catalogue FILE (by default the one --catalog or the definitions file names) as\n"
     "the program reads it, and its companion file of real names, and prints what is wrong\n"
     "with them, a line each, as FILE:LINE: what (a number that is none, a file cut short or\n"
     "going on after its tree, an entry given children, a listing whose path is not its\n"
     "volume's, two volumes of one name; a companion that is not the catalogue's any more, a\n"
     "line of it not as it is written and why, a name of a line that is no entry's). Nothing\n"
     "is printed for a sound catalogue.\n"
     "\n"
     "Exit 0 when it is sound, 1 when something is wrong, 2 when it cannot be read.\n",
     {},
     RunCheck},
};

// Builds the text from the row alone, without the platform. For ls it opens with "Usage: dorvane
// ls [OPTION]... [VOLUME[:\PATH]]", then comes the summary as a sentence, a blank line, the verb's
// help and the options every verb shares.
std::string HelpText(const Verb& verb) {
  // The fields are string views, which + does not join to a string here, so each is first made a
  // string of its own.
  std::string text = "Usage: dorvane " + std::string(verb.name) + " " + std::string(verb.usage) + "\n" +
                     std::string(verb.summary) + ".\n\n" + std::string(verb.help) + "\nOptions of every verb:\n" +
                     kCommonHelp;
  return text;
}

}  // namespace

// Hands out the table itself and not a copy. It is const, so references and pointers to its rows
// stay good while the program runs.
const std::vector<Verb>& Verbs() { return kVerbs; }

// Compares the whole word with regard to case: "find" matches, "Find" and "fin" do not. The
// pointer leads into kVerbs, so the caller must not free it.
const Verb* FindVerb(std::string_view name) {
  for (const Verb& verb : kVerbs) {
    if (verb.name == name) return &verb;
  }
  return nullptr;
}

// Builds one line a verb in table order, with the name padded so that the summaries stand in one
// column.
std::string VerbsUsageText() {
  std::string text = "\nFrom the shell, without the full screen (dorvane VERB --help for each):\n";
  for (const Verb& verb : kVerbs) {
    std::string line = "  dorvane " + std::string(verb.name);
    // The prefix "  dorvane " takes 10 of the 18 columns, which leaves 8 for the name: "export" is
    // followed by two blanks, "ls" by six. Since resize also shortens, a verb name of more than 8
    // letters would lose its end here, and one of exactly 8 would touch its summary.
    line.resize(18, ' ');
    text += line + std::string(verb.summary) + "\n";
  }
  return text;
}

// Takes the verb from command line to exit code: the words are parsed against the joined rules,
// help is answered on its own, and otherwise the platform is started, the verb's function runs and
// the platform is shut down again.
int RunVerb(const Verb& verb, int argc, char** argv) {
  // The output buffer and its failure flag belong to the process, not to the run, so anything an
  // earlier run left is dropped here. It comes first because even a parse error goes through Say,
  // which flushes that buffer.
  PrepareOutput();
  std::vector<std::string> words;
  // argv[0] is skipped, so the words to parse must begin at argv[1]. A null pointer becomes an
  // empty word, as a std::string cannot be built from null.
  for (int i = 1; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
  // A copy, since the common rules are shared by the verbs and this run appends its own verb's
  // rules to them.
  std::vector<OptionRule> rules = kCommonOptions;
  rules.insert(rules.end(), verb.options.begin(), verb.options.end());
  VerbArgs args;
  std::string error;
  // The result is kept and looked at only after run exists, because the error is reported through
  // run, which puts the verb's name in front of it.
  const bool parsed = args.Parse(words, rules, error);
  // VerbRun takes its own copy of the arguments but only a reference to the verb, so the verb must
  // outlive the run; rows of kVerbs do.
  VerbRun run(verb, args);
  if (!parsed) return run.UsageError(error);
  // Answered before Start, so help appears even when --definitions names a file that is not there,
  // and there is no platform to shut down on this way out.
  if (args.Has("--help")) {
    WriteOut(HelpText(verb));
    // Help that could not be written, to a full disk for instance, gives exit code 2 and not 0.
    return FinishOutput(run) ? kExitOk : kExitUsage;
  }
  // Start has already said on stderr what was wrong, so only the code is left to give.
  if (!run.Start()) return kExitUsage;
  // The code is held while the platform is taken down; the verb needs the platform up until it
  // returns.
  const int code = verb.run(run);
  // The reporter set in Start holds a pointer to run, which is a local of this function. It has to
  // be cleared before the return, or a later failure box would call into an object that is gone.
  // Clearing it before the shutdown also keeps boxes raised there from reaching run.
  SetBoxReporter(nullptr);
  PlatformShutdown();
  return code;
}
