// dorvane du: the bytes and files under each volume, or under each directory of one, totalled
// from the catalogue, biggest first.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "platform/files/file_attributes.h"
#include "shell/verbs/catalog_places.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verb_text.h"
#include "shell/verbs/verbs.h"

namespace {

struct Totals {
  double bytes = 0;
  uint64_t files = 0;
};

struct Line {
  std::string path;
  Totals totals;
};

// The directory holding a listing path: "W:\A\B" gives "W:\A", "W:\A" gives "W:"; empty for a
// volume's root.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Each directory of the volume with what its files hold, its subdirectories' included. The
// listings of archives count for nothing of their own: the archive is a file of its directory,
// and its members are inside those bytes, as on the medium.
std::unordered_map<std::string, Totals> DirectoryTotals(const CatalogNode& volume) {
  std::unordered_map<std::string, const CatalogNode*> listings;
  for (const CatalogNode* l = volume.child; l; l = l->next) listings.emplace(l->CommentText(), l);
  std::unordered_map<std::string, Totals> totals;
  for (const auto& [path, listing] : listings) {
    const std::string parent = ParentOf(path);
    if (!parent.empty()) {
      const auto holder = listings.find(parent);
      const CatalogNode* entry = holder == listings.end() ? nullptr : FindChild(path.substr(parent.size() + 1), const_cast<CatalogNode*>(holder->second));
      if (entry && !(entry->attr & attrs::kDirectory)) continue;  // an archive's members
    }
    Totals own;
    for (const CatalogNode* e = listing->child; e; e = e->next) {
      if (e->attr & attrs::kDirectory) continue;
      own.bytes += e->bytes;
      ++own.files;
    }
    // Into the directory and every one above it.
    for (std::string at = path;; at = ParentOf(at)) {
      Totals& t = totals[at];
      t.bytes += own.bytes;
      t.files += own.files;
      if (ParentOf(at).empty()) break;
    }
  }
  return totals;
}

// The shown path of a listing path: the root as "WORK:\".
std::string Shown(const std::string& path) { return path.find('\\') == std::string::npos ? path + "\\" : path; }

}  // namespace

int RunSizes(VerbRun& run) {
  const std::vector<std::string> operands = run.Args().Operands();
  if (operands.size() > 1) return run.UsageError("one VOLUME[:\\PATH] at most");
  if (!run.NameCatalog() || !run.LoadCatalog()) return kExitUsage;
  std::vector<Line> lines;
  if (operands.empty()) {
    for (const CatalogNode* v = catalog.root->child; v; v = v->next) {
      const auto totals = DirectoryTotals(*v);
      const auto root = totals.find(v->Name());
      lines.push_back({v->Name(), root == totals.end() ? Totals() : root->second});
    }
  } else {
    const std::string path = ListingPathOf(operands[0]);
    const CatalogNode* volume = FindChild(VolumeNameOf(path), catalog.root);
    const auto totals = volume ? DirectoryTotals(*volume) : std::unordered_map<std::string, Totals>();
    if (!totals.count(path)) {
      run.Say(operands[0] + ": not in the catalogue (no volume or directory of that name)");
      return kExitSome;
    }
    for (const auto& [at, t] : totals) {
      if (at == path || (at.size() > path.size() && at.compare(0, path.size(), path) == 0 && at[path.size()] == '\\'))
        lines.push_back({Shown(at), t});
    }
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.totals.bytes != b.totals.bytes ? a.totals.bytes > b.totals.bytes : a.path < b.path;
  });
  std::string out, text;
  for (const Line& line : lines) {
    out.clear();
    text.clear();
    out += SizeText(line.totals.bytes) + '\t';
    AppendNumber(out, static_cast<int64_t>(line.totals.files));
    out += '\t';
    AppendCp437(text, line.path);
    AppendTabField(out, text);
    out += '\n';
    WriteOut(out);
  }
  return FinishOutput(run) ? kExitOk : kExitUsage;
}
