// dorvane check: reads a catalogue and its companion file of real names and says what is wrong
// with them, line by line, as a compiler names the line of an error.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/mapped_file.h"
#include "shell/verbs/catalog_stream.h"
#include "shell/verbs/companion_names.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verbs.h"

namespace {

class Problems {
 public:
  explicit Problems(std::string file) : file_(std::move(file)) {}
  void Say(const std::string& where, uint64_t line, const std::string& what) {
    WriteOut(where + ":" + std::to_string(line) + ": " + what + "\n");
    ++count_;
  }
  void Say(uint64_t line, const std::string& what) { Say(file_, line, what); }
  int Count() const { return count_; }

 private:
  std::string file_;
  int count_ = 0;
};

}  // namespace

int RunCheck(VerbRun& run) {
  const std::vector<std::string> operands = run.Args().Operands();
  if (operands.size() > 1) return run.UsageError("one FILE at most");
  if (!run.NameCatalog(operands.empty() ? std::string() : operands[0])) return kExitUsage;
  MappedFile file;
  std::string why;
  if (!file.Open(run.CatalogHostPath(), why)) {
    run.Say(run.CatalogShownName() + ": " + why);
    return kExitUsage;
  }
  const std::string shown = operands.empty() ? run.CatalogShownName() : operands[0];
  Problems problems(shown);

  // The node lines the companion names, in its order: the first stands on its line 6.
  std::vector<uint32_t> names;
  CompanionNames realNames;
  realNames.Open(run.CatalogDosName(), file.Bytes(), [&](uint32_t line, std::string_view) { names.push_back(line); });
  if (!realNames.Used()) names.clear();
  const std::string& companionShown = realNames.FileName();
  size_t nextName = 0;  // the companion's next name to meet its node line

  CatalogStream stream(file.Bytes());
  StreamedNode node;
  std::string volume;
  std::unordered_set<std::string> volumes;
  while (stream.Next(node)) {
    if (node.depth == 1) {
      volume = std::string(node.name);
      if (!volumes.insert(volume).second) problems.Say(node.line, "a second volume named " + volume);
    }
    if (node.depth == 2 && (!node.hasComment || node.comment.substr(0, volume.size()) != volume)) {
      problems.Say(node.line, "a listing whose path does not begin with its volume's name " + volume);
    }
    // The companion's names ascend with the node lines they name.
    for (; nextName < names.size() && names[nextName] <= node.line; ++nextName) {
      const uint64_t named = names[nextName];
      if (named < node.line) {
        problems.Say(companionShown, nextName + 6, "names line " + std::to_string(named) + ", which is no node line");
      } else if (node.depth == 2) {
        problems.Say(companionShown, nextName + 6, "names line " + std::to_string(named) + ", a listing");
      }
    }
  }
  if (stream.Failed()) {
    problems.Say(stream.ErrorLine(), stream.Error());
  } else {
    for (; nextName < names.size(); ++nextName) {
      problems.Say(companionShown, nextName + 6,
                   "names line " + std::to_string(names[nextName]) + ", past the catalogue's last node line");
    }
  }
  if (realNames.Changed()) {
    // A size and hash not the catalogue's are told on the size line.
    problems.Say(companionShown, 3, "its size and hash are not the catalogue's: " + realNames.Problem());
  } else if (!realNames.Problem().empty()) {
    // A file that cannot be read is told as a whole, on its first line.
    problems.Say(companionShown, std::max<uint64_t>(realNames.ProblemLine(), 1), realNames.Problem());
  }
  if (!FinishOutput(run)) return kExitUsage;
  return problems.Count() > 0 ? kExitSome : kExitOk;
}
