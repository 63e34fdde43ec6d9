// dorvane find: the browser's Find from the shell, over the catalogue file as it streams by.
#include <algorithm>
#include <thread>
#include <string>
#include <vector>

#include "browser/find_dialog.h"
#include "browser/search.h"
#include "platform/files/file_attributes.h"
#include "platform/files/mapped_file.h"
#include "platform/text/cp437.h"
#include "platform/text/text.h"
#include "shell/verbs/catalog_stream.h"
#include "shell/verbs/companion_names.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verb_text.h"
#include "shell/verbs/verbs.h"

namespace {

// The patterns as the Find dialog makes them of what is typed, and the kind of search.
struct FindQuery {
  KeyWord kind = search_kinds::kFilenames;
  std::vector<std::string> patterns;
  double freeSpaceLimit = 0;
  bool json = false;
};

// The category a category search compares: its name without the blanks that pad it.
std::string_view TrimmedCategory(std::string_view category) {
  while (!category.empty() && category.back() == ' ') category.remove_suffix(1);
  return category;
}

bool MakeQuery(const VerbRun& run, FindQuery& query, std::string& error) {
  const VerbArgs& args = run.Args();
  const int kinds = args.Has("--comments") + args.Has("--soundex") + args.Has("--category") + args.Has("--free-over");
  if (kinds > 1) {
    error = "--comments, --soundex, --category and --free-over are kinds of search: one at a time";
    return false;
  }
  query.json = args.Has("--json");
  const std::vector<std::string> operands = args.Operands();
  if (args.Has("--free-over")) {
    query.kind = search_kinds::kFreeSpace;
    if (!ParseFreeSpace(args.Value("--free-over"), query.freeSpaceLimit)) {
      error = "--free-over needs a number of bytes, not \"" + args.Value("--free-over") + "\"";
      return false;
    }
    if (!operands.empty()) {
      error = "--free-over takes no PATTERN";
      return false;
    }
    return true;
  }
  if (operands.empty()) {
    error = "no PATTERN given";
    return false;
  }
  if (args.Has("--comments")) query.kind = search_kinds::kComments;
  if (args.Has("--soundex")) query.kind = search_kinds::kSoundex;
  if (args.Has("--category")) query.kind = search_kinds::kCategory;
  for (const std::string& words : operands) {
    // Typed in UTF-8; the catalogue's texts are CP437, as the browser's keyboard gives them.
    const std::string typed = Utf8ToCp437(words);
    if (query.kind == search_kinds::kSoundex) query.patterns.push_back(SoundexCode(typed));
    else if (query.kind == search_kinds::kCategory) query.patterns.emplace_back(TrimmedCategory(UpperCase(typed)));
    else query.patterns.push_back(UpperCase(typed));
  }
  return true;
}

// Whether the search looks at a node of this depth: names at entries, free space at volumes,
// comments and categories at both (the browser's Volumes list is searched as its View list).
// Threads for the first pass over a file of that size: one for a small file, where starting
// more costs more than it saves.
unsigned SearchThreads(size_t bytes) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return bytes < (size_t{8} << 20) ? 1 : std::min(cores, 8u);
}

bool Searched(KeyWord kind, int depth) {
  if (kind == search_kinds::kFreeSpace) return depth == 1;
  if (kind == search_kinds::kComments || kind == search_kinds::kCategory) return depth == 1 || depth == 3;
  return depth == 3;
}

class HitWriter {
 public:
  explicit HitWriter(bool json) : json_(json) {}
  void Write(std::string_view volumeName, std::string_view path, const StreamedNode& node, std::string_view realName) {
    const bool isVolume = node.depth == 1;
    const bool isDirectory = !isVolume && (node.attr & attrs::kDirectory) != 0;
    text_.clear();
    AppendCp437(text_, LabelOf(volumeName));
    const size_t volumeEnd = text_.size();
    AppendCp437(text_, path);
    const size_t pathEnd = text_.size();
    if (!isVolume) AppendCp437(text_, node.name);
    const size_t nameEnd = text_.size();
    AppendValidUtf8(text_, realName);
    const std::string_view volume(text_.data(), volumeEnd), pathText(text_.data() + volumeEnd, pathEnd - volumeEnd),
        name(text_.data() + pathEnd, nameEnd - pathEnd), real(text_.data() + nameEnd, text_.size() - nameEnd);
    line_.clear();
    if (json_) {
      line_ += "{\"volume\":";
      AppendJsonString(line_, volume);
      line_ += ",\"disk\":";
      AppendNumber(line_, node.diskNumber);
      line_ += ",\"path\":";
      AppendJsonString(line_, pathText);
      line_ += ",\"name\":";
      AppendJsonString(line_, name);
      line_ += ",\"real_name\":";
      if (realName.empty()) line_ += "null"; else AppendJsonString(line_, real);
      line_ += ",\"size\":";
      if (isDirectory) line_ += "null"; else line_ += SizeText(node.bytes);
      line_ += ",\"date\":\"";
      AppendDate(line_, node.stamp);
      line_ += "\"}\n";
    } else {
      AppendTabField(line_, volume);
      line_ += '\t';
      AppendNumber(line_, node.diskNumber);
      line_ += '\t';
      AppendTabField(line_, pathText);
      line_ += '\t';
      AppendTabField(line_, name);
      line_ += '\t';
      AppendTabField(line_, real);
      line_ += '\t';
      if (!isDirectory) line_ += SizeText(node.bytes);
      line_ += '\t';
      AppendDate(line_, node.stamp);
      line_ += '\n';
    }
    WriteOut(line_);
  }

 private:
  bool json_;
  std::string text_, line_;
};

}  // namespace

int RunFind(VerbRun& run) {
  FindQuery query;
  std::string error;
  if (!MakeQuery(run, query, error)) return run.UsageError(error);
  if (!run.NameCatalog()) return kExitUsage;
  MappedFile file;
  if (!file.Open(run.CatalogHostPath(), error)) {
    run.Say(run.CatalogShownName() + ": " + error);
    return kExitUsage;
  }
  std::vector<SearchMatcher> matchers;
  if (query.kind == search_kinds::kFreeSpace) matchers.emplace_back(SearchQuery{query.kind, {}, query.freeSpaceLimit});
  for (const std::string& pattern : query.patterns) matchers.emplace_back(SearchQuery{query.kind, pattern, 0});

  // The lines of the entries whose real names a file-name search finds, as the companion
  // gives them (in ascending order).
  std::vector<uint64_t> foundByRealName;
  CompanionNames realNames;
  realNames.Open(run.CatalogDosName(), file.Bytes(), [&](uint32_t line, std::string_view name) {
    for (const SearchMatcher& matcher : matchers) {
      if (matcher.RealNameHit(name)) {
        foundByRealName.push_back(line);
        return;
      }
    }
  });
  if (!realNames.Notice().empty()) run.Say(realNames.Notice());
  if (!realNames.Used()) foundByRealName.clear();

  auto isHit = [&](const StreamedNode& node, std::string_view realName) {
    SearchFields fields{node.name, node.category, node.hasComment, node.comment, node.bytes, node.attr};
    if (query.kind == search_kinds::kCategory) fields.category = TrimmedCategory(node.category);
    for (const SearchMatcher& matcher : matchers) {
      if (matcher.Hit(fields, realName)) return true;
    }
    return false;
  };
  // The lines are tested on several threads first, by what they hold, and the entries found
  // by their real names added; the stream then passes over the entries that are no hits.
  LineHints hints;
  hints.Build(file.Bytes(), [&](const StreamedNode& node) { return isHit(node, std::string_view()); },
              SearchThreads(file.Bytes().size()));
  hints.Want(foundByRealName);

  HitWriter writer(query.json);
  CatalogStream stream(file.Bytes(), &hints);
  StreamedNode node;
  std::string_view volumeName, listingPath;
  uint64_t hits = 0;
  while (stream.Next(node, true)) {
    if (node.skimmed) continue;
    if (node.depth == 1) volumeName = node.name;
    if (node.depth == 2) listingPath = node.comment;
    if (!Searched(query.kind, node.depth)) continue;
    const std::string_view realName = realNames.NameOf(node.line);
    if (!isHit(node, realName)) continue;
    ++hits;
    const std::string_view path = node.depth == 1 ? std::string_view() : PathBelowVolume(listingPath, volumeName.size());
    writer.Write(volumeName, path, node, realName);
  }
  if (!FinishOutput(run)) return kExitUsage;
  if (stream.Failed()) {
    run.Say(run.CatalogShownName() + " line " + std::to_string(stream.ErrorLine()) + ": " + stream.Error());
    return kExitUsage;
  }
  return hits > 0 ? kExitOk : kExitSome;
}
