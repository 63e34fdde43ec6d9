// The browser on a catalogue of one million entries: building the view list, Find by file
// name (with and without real names) and by sound code, sorting by name and by path, and
// Find-duplicates, each against a
// peer timed in the same run (the median of alternating runs of the two). Prints one figure a
// line.
//   browser_bench DIR   writes DIR/BENCH.CAT, the catalogue file grep reads, and DIR/NAMES.TXT,
//                       the listing path and name of every entry, which cut | sort | uniq -d reads
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "browser/duplicates.h"
#include "browser/list_builders.h"
#include "browser/search.h"
#include "browser/sort.h"
#include "browser/sort_keys.h"
#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "catalog/masks.h"
#include "catalog/real_names.h"
#include "platform/drives/drives.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"

extern char** environ;

namespace {

constexpr int kVolumes = 250;
constexpr int kListingsPerVolume = 40;
constexpr int kEntriesPerListing = 100;
constexpr int kRounds = 7;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "browser_bench: %s\n", what);
  std::exit(1);
}

CatalogNode* Link(CatalogNode* parent, CatalogNode*& last, const std::string& name, uint8_t attr) {
  CatalogNode* node = AllocateNode();
  node->name.Set(name);
  node->attr = attr;
  node->diskNumber = parent->diskNumber;
  node->CopyCategory(*parent);
  node->parent = parent;
  if (last) last->next = node; else parent->child = node;
  last = node;
  return node;
}

// Names as disks hold them: a few that nearly every directory has, and many made of syllables
// with the usual extensions (no name begins with Q, so the sound code searched finds nothing).
class NameMaker {
 public:
  explicit NameMaker(std::mt19937& rng) : rng_(rng) {}
  std::string Common() { return kCommon[Pick(std::size(kCommon))]; }
  std::string Stem() {
    std::string stem;
    const size_t parts = 1 + Pick(3);
    for (size_t i = 0; i < parts; ++i) stem += kSyllables[Pick(std::size(kSyllables))];
    if (Pick(3) == 0) stem += std::to_string(Pick(100));
    return stem.substr(0, 8);
  }
  std::string File() { return Stem() + kExtensions[Pick(std::size(kExtensions))]; }
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

 private:
  static constexpr const char* kCommon[] = {"README.TXT", "READ.ME", "MAKEFILE", "INDEX.HTM",
                                            "SETUP.EXE", "INSTALL.EXE", "LICENSE.TXT",
                                            "FILE_ID.DIZ", "CONFIG.SYS", "AUTOEXEC.BAT"};
  static constexpr const char* kSyllables[] = {"AB", "CO", "DE", "FI", "GRA", "HO", "IN", "JO",
                                               "KE", "LO", "MA", "NE", "OP", "PRO", "RE", "SE",
                                               "TE", "UN", "VI", "WO", "XE", "YA", "ZE", "DOS"};
  static constexpr const char* kExtensions[] = {".TXT", ".DOC", ".EXE", ".COM", ".ZIP", ".C",
                                                ".H",   ".PAS", ".OBJ", ".DAT", ".BAS", ".BAT",
                                                ".LZH", ".ARC", ".GIF", ""};
  std::mt19937& rng_;
};

// 250 volumes of 40 directories (a tree under each root) of 100 entries: 1,000,000 entries,
// allocated in file order as the catalogue reader allocates them.
uint32_t BuildCatalogue() {
  std::mt19937 rng(1992);
  NameMaker names(rng);
  const char* categories[] = {"NONE", "GAMES", "C LANG", "UTILITIES", "BACKUP"};
  CatalogNode* lastVolume = nullptr;
  uint32_t entries = 0;
  for (int v = 0; v < kVolumes; ++v) {
    char label[16];
    std::snprintf(label, sizeof label, "DISK%03d:", v + 1);
    CatalogNode* volume = Link(catalog.root, lastVolume, label, kVolumeAttr);
    volume->diskNumber = v + 1;
    volume->SetCategory(categories[names.Pick(std::size(categories))]);
    volume->bytes = static_cast<double>(names.Pick(1457664));
    volume->stamp = 413299648;
    // The directory tree: each new directory goes under one already there.
    std::vector<std::string> paths = {label};
    std::vector<std::vector<std::string>> subdirectories(kListingsPerVolume);
    for (int d = 1; d < kListingsPerVolume; ++d) {
      const size_t parent = names.Pick(paths.size());
      std::string name;
      do name = names.Stem(); while (std::count(subdirectories[parent].begin(), subdirectories[parent].end(), name));
      subdirectories[parent].push_back(name);
      paths.push_back(paths[parent] + "\\" + name);
    }
    CatalogNode* lastListing = nullptr;
    for (int d = kListingsPerVolume - 1; d >= 0; --d) {  // the newest listing first
      CatalogNode* listing = Link(volume, lastListing, "", 0);
      listing->SetListingPath(paths[d]);
      std::set<std::string> files;
      while (files.size() < 5) files.insert(names.Common());
      while (files.size() + subdirectories[d].size() < kEntriesPerListing) files.insert(names.File());
      std::vector<std::pair<std::string, bool>> sorted;
      for (const std::string& f : files) sorted.emplace_back(f, false);
      for (const std::string& s : subdirectories[d]) sorted.emplace_back(s, true);
      std::sort(sorted.begin(), sorted.end());
      CatalogNode* lastEntry = nullptr;
      for (const auto& [name, directory] : sorted) {
        CatalogNode* entry = Link(listing, lastEntry, name, directory ? 0x10 : 0x20);
        entry->bytes = directory ? -1 : static_cast<double>(names.Pick(2000000));
        entry->stamp = static_cast<int32_t>((names.Pick(10) + 5) << 25 | names.Pick(1 << 24));
        if (names.Pick(50) == 0) entry->comment = Comment::Make("a comment the user typed");
        ++entries;
      }
    }
  }
  return entries;
}

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The medians of alternating runs of ours and the peer's; set runs before each timed run.
struct Pair {
  double ours, peer;
};
Pair Alternate(const std::function<void()>& ours, const std::function<void()>& peer,
               const std::function<void()>& setUp = [] {}) {
  std::vector<double> a, b;
  for (int round = 0; round < kRounds; ++round) {
    setUp();
    a.push_back(Seconds(ours));
    setUp();
    b.push_back(Seconds(peer));
  }
  return {Median(a), Median(b)};
}

void Grep(const std::string& pattern, const std::string& file, const char* options = "-c") {
  std::vector<std::string> args = {"grep", options, "--", pattern, file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), envp.data()) != 0) Fail("cannot start grep");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) Fail("grep failed");
}

// The names that occur more than once, one a line, as the shell tools find them: cut takes the
// name from each line of path and name, sort and uniq -d keep the repeated ones. The output
// goes to out (/dev/null when timed).
void CutSortUniq(const std::string& file, const std::string& out) {
  std::vector<std::string> args = {"sh", "-c", "cut -f2 \"$1\" | sort | uniq -d > \"$2\"", "sh", file, out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), envp.data()) != 0) Fail("cannot start sh");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("cut | sort | uniq -d failed");
}

void Report(const char* what, const char* peerWhat, const Pair& p, const char* ratioName) {
  std::printf("%s: %.4f s\n", peerWhat, p.peer);
  std::printf("%s: %.4f s\n", what, p.ours);
  std::printf("%s: %.2f\n", ratioName, p.ours / p.peer);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) Fail("usage: browser_bench DIR");
  const fs::path dir = fs::absolute(argv[1]);
  fs::create_directories(dir);
  MapDrive('D', dir.string());
  HeapSetBudget(int64_t{1} << 40);
  TheKeyboard().SetSource(std::make_unique<ScriptKeySource>());
  TheKeyboard().SetExhaustedHook([] { Fail("a box waited for a key"); });
  NewCatalog();
  const uint32_t entries = BuildCatalogue();
  if (!WriteCatalogNodes("D:\\BENCH.CAT")) Fail("cannot write the catalogue file");
  const std::string file = (dir / "BENCH.CAT").string();
  std::printf("catalogue entries: %u\n", entries);

  // The view list (a count, then the list filled) against one plain walk that collects the
  // same pointers into an array sized in advance.
  NodeList view;
  std::vector<CatalogNode*> walked;
  const auto buildView = [&] {
    view.Free();
    if (!BuildAllListed(CountAllListed(), view)) Fail("the view list was refused");
  };
  const auto plainWalk = [&] {
    std::vector<CatalogNode*>().swap(walked);
    walked.reserve(entries);
    for (CatalogNode* v = catalog.root->child; v; v = v->next)
      for (CatalogNode* l = v->child; l; l = l->next)
        for (CatalogNode* e = l->child; e; e = e->next) walked.push_back(e);
  };
  const Pair viewPlain = Alternate(buildView, plainWalk);
  if (view.count != entries || walked.size() != entries) Fail("the view list is not whole");
  settings.includeOn = true;
  settings.includeMasks = {"*.EXE", "*.COM", "*.BAT", "", "", "", "", "", ""};
  const Pair viewMasks = Alternate(buildView, plainWalk);
  settings.includeOn = false;
  buildView();

  // Find with a pattern that matches nothing, so the whole list is scanned, against grep -c
  // of the same pattern on the catalogue file.
  maskBuffer = "*.QQQ";
  uint32_t found = 1;
  const auto findName = [&] {
    found = FindNextHit(view, 0, SearchQuery{search_kinds::kFilenames, maskBuffer, 0});
  };
  const Pair find = Alternate(findName, [&] { Grep(".*\\.QQQ", file); });
  if (found != 0) Fail("the file-name pattern found something");
  const std::string code = SoundexCode("Quux");
  const auto findSound = [&] {
    found = FindNextHit(view, 0, SearchQuery{search_kinds::kSoundex, code, 0});
  };
  const Pair sound = Alternate(findSound, [&] { Grep(".*\\.QQQ", file); });
  if (found != 0) Fail("the sound code found something");

  // SortList against std::sort of the same keys made in advance (the peer is not charged for
  // making them), each run from the view's own order.
  std::vector<CatalogNode*> original(entries);
  for (uint32_t i = 0; i < entries; ++i) original[i] = view[i + 1];
  const auto restore = [&] {
    for (uint32_t i = 0; i < entries; ++i) view[i + 1] = original[i];
  };
  std::vector<std::string> nameKeys, pathKeys, keys;
  for (CatalogNode* e : original) {
    nameKeys.push_back(e->Name());
    pathKeys.push_back(std::string(ListingPathOf(*e)) + e->Name());
  }
  const Pair byName = Alternate([&] { SortList(view, SortField::kFilename, SortOrder::kAscending); },
                                [&] { std::sort(keys.begin(), keys.end()); },
                                [&] { restore(); keys = nameKeys; });
  const Pair byPath = Alternate([&] { SortList(view, SortField::kPath, SortOrder::kAscending); },
                                [&] { std::sort(keys.begin(), keys.end()); },
                                [&] { restore(); keys = pathKeys; });

  // Find-duplicates' list (every entry counted and collected, sorted by name in the Shell sort's
  // order, compacted to its runs of equal names) against cut | sort | uniq -d of the same names.
  const std::string names = (dir / "NAMES.TXT").string();
  {
    std::FILE* out = std::fopen(names.c_str(), "w");
    if (!out) Fail("cannot write the names file");
    for (CatalogNode* e : original) std::fprintf(out, "%s\t%s\n", std::string(ListingPathOf(*e)).c_str(), e->Name().c_str());
    if (std::fclose(out) != 0) Fail("cannot write the names file");
  }
  NodeList duplicates;
  const auto findDuplicates = [&] {
    duplicates.Free();
    if (!BuildEveryEntry(CountEveryEntry(), duplicates)) Fail("the duplicate list was refused");
    SortList(duplicates, SortField::kFilename, SortOrder::kAscending);
    KeepDuplicates(duplicates);
  };
  const Pair dup = Alternate(findDuplicates, [&] { CutSortUniq(names, "/dev/null"); });
  // Both find the same names: each run of the list is one line of uniq -d.
  const std::string repeated = (dir / "REPEATED.TXT").string();
  CutSortUniq(names, repeated);
  uint32_t runs = 0;
  for (uint32_t i = 1; i <= duplicates.count; ++i)
    if (i == 1 || duplicates[i]->name.View() != duplicates[i - 1]->name.View()) ++runs;
  uint32_t lines = 0;
  if (std::FILE* in = std::fopen(repeated.c_str(), "r")) {
    for (int ch; (ch = std::fgetc(in)) != EOF;) lines += ch == '\n';
    std::fclose(in);
  }
  if (runs != lines) Fail("the duplicate list and uniq -d do not agree");
  std::printf("entries with a repeated name: %u of %u, %u names\n", duplicates.count, entries, runs);
  duplicates.Free();

  // Find by file name where every entry has a real name beside its 8.3 name (each folded and
  // matched without regard to case), against grep -ci of the pattern on a file of the real names.
  const std::string realNames = (dir / "REALNAMES.TXT").string();
  {
    std::FILE* out = std::fopen(realNames.c_str(), "w");
    if (!out) Fail("cannot write the real names file");
    uint32_t n = 0;
    for (CatalogNode* e : original) {
      const std::string real = "Entry number " + std::to_string(++n) + " of the catalogue, " + e->Name() + ".text";
      real_names::Set(e, real);
      std::fprintf(out, "%s\n", real.c_str());
    }
    if (std::fclose(out) != 0) Fail("cannot write the real names file");
  }
  const auto findReal = [&] {
    found = FindNextHit(view, 0, SearchQuery{search_kinds::kFilenames, maskBuffer, 0});
  };
  maskBuffer = "*.QQQ";
  const Pair findNamed = Alternate(findReal, [&] { Grep("\\.qqq$", realNames, "-ci"); });
  if (found != 0) Fail("the file-name pattern found a real name");
  std::printf("real names: %zu, %zu bytes in the store\n", real_names::Count(), real_names::MemoryBytes());
  real_names::ForgetAll();

  Report("view list", "plain walk collecting the entries into an array of their number", viewPlain, "view list ratio to a plain walk");
  Report("view list, include masks on", "plain walk collecting the entries into an array of their number", viewMasks,
         "view list with masks ratio to a plain walk");
  Report("Find by file name (*.QQQ), nothing found", "grep -c of the pattern on the catalogue file",
         find, "Find by file name ratio to grep -c");
  Report("soundex search, nothing found", "grep -c of the pattern on the catalogue file", sound,
         "soundex search ratio to grep -c");
  Report("SortList by name", "std::sort of the names", byName, "sort by name ratio to std::sort");
  Report("SortList by path", "std::sort of the paths", byPath, "sort by path ratio to std::sort");
  Report("Find-duplicates list", "cut -f2 | sort | uniq -d of the names", dup,
         "Find-duplicates ratio to cut | sort | uniq -d");
  Report("Find by file name (*.QQQ) with a real name for every entry, nothing found",
         "grep -ci of the pattern on a file of the real names", findNamed, "Find by real name ratio to grep -ci");
  view.Free();
  return 0;
}
