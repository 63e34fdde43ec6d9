#pragma once
// What every verb's run shares: the platform started without a screen, the definitions read,
// the catalogue named, messages on stderr, and the exit codes scripts test.
#include <functional>
#include <string>

#include "shell/verbs/verb_args.h"

struct Verb;

// Exit codes, as grep has them.
constexpr int kExitOk = 0;
constexpr int kExitSome = 1;   // nothing found, or not everything done; the reason said
constexpr int kExitUsage = 2;  // a usage error, or a failure that let nothing be done

class VerbRun {
 public:
  VerbRun(const Verb& verb, VerbArgs args) : verb_(verb), args_(std::move(args)) {}
  const Verb& TheVerb() const { return verb_; }
  const VerbArgs& Args() const { return args_; }

  // Starts the platform for a run without a screen (the --drive and --heap options), sets the
  // run state and reads the definitions file (DVXLOG.DEF, or --definitions FILE). False, with
  // the message said, when an option was wrong.
  bool Start();

  // "dorvane VERB: message" on stderr.
  void Say(const std::string& message) const;
  // Say, and the usage error's exit code.
  int UsageError(const std::string& message) const;

  // What the failure boxes of the layers below would show goes here (Say by default).
  void OnBox(std::function<void(const std::string&)> handler);

  // The catalogue the verb works on: --catalog FILE (a host path), else the definitions
  // file's catalogue name (DVLOG.CAT in the current directory). Its DOS name, the name shown
  // (as the Read dialog would show it), and its host path; false (said) when it lies where no
  // drive reaches.
  bool NameCatalog(const std::string& hostPath = std::string());
  const std::string& CatalogDosName() const { return catalogDosName_; }
  const std::string& CatalogHostPath() const { return catalogHostPath_; }
  const std::string& CatalogShownName() const { return catalogShownName_; }

  // Reads the catalogue into the tree (catalog.fileName its shown name). False (said) when it
  // could not be read whole; a file that is not there is an empty catalogue only when
  // missingIsEmpty.
  bool LoadCatalog(bool missingIsEmpty = false);

 private:
  const Verb& verb_;
  VerbArgs args_;
  std::string catalogDosName_, catalogHostPath_, catalogShownName_;
};

// Standard output for the verbs' results: large writes, checked at the end. PrepareOutput
// comes before anything is written.
void PrepareOutput();
void WriteOut(std::string_view text);
// Flushes standard output; false (said) when it could not be written.
bool FinishOutput(const VerbRun& run);
