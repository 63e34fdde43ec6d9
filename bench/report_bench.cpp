// The report to a list file, timed where it happens: the catalogue DIR/DVLOG.CAT read, the list
// View's first level shows built, then the report of that list written to DVLOG.LST by the
// program's own code (from its first line to the list file in place under its name), against
// cp of that same file to a new copy followed by sync of the copy, in alternating runs; the
// medians and their ratio.
//   report_bench DIR [ROUNDS]
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browser/list_builders.h"
#include "catalog/catalog.h"
#include "catalog/catalog_file.h"
#include "platform/drives/drives.h"
#include "platform/files/file_services.h"
#include "platform/run/heap.h"
#include "platform/run/settings.h"
#include "platform/terminal/keyboard.h"
#include "report/catalog_report.h"
#include "report/printer_output.h"

extern char** environ;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "report_bench: %s\n", what);
  std::exit(1);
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

// cp of the list file to a new copy, then sync of the copy: what a plain copy costs to land.
void CopyAndSync(const std::string& dir) {
  std::string script = "cd \"$1\" && rm -f COPY.LST && cp DVLOG.LST COPY.LST && sync COPY.LST";
  std::vector<std::string> args = {"sh", "-c", script, "sh", dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv.data(), environ) != 0) Fail("cannot start sh");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("cp + sync failed");
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) Fail("usage: report_bench DIR [ROUNDS]");
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const fs::path dir = fs::absolute(argv[1]);
  MapDrive('D', dir.string());
  ChangeDirectory("D:\\");
  SelectDrive('D');
  HeapSetBudget(int64_t{1} << 40);
  TheKeyboard().SetSource(std::make_unique<ScriptKeySource>());
  TheKeyboard().SetExhaustedHook([] { Fail("a box waited for a key"); });
  NewCatalog();
  catalog.fileName = "DVLOG.CAT";
  if (!ReadCatalogNodes("D:\\DVLOG.CAT") || catalog.catalogIoError != 0) Fail("cannot read DVLOG.CAT");
  NodeList view;
  if (!BuildAllListed(CountAllListed(), view)) Fail("the view list was refused");

  const auto report = [&] {
    summaryCounters = {};
    ReportToFile = true;
    settings.listFile = "DVLOG.LST";
    PrintReport(view);
    if (ReportToFile) Fail("the report did not end");
  };
  report();  // untimed: the list file is there for the first copy, and the caches are warm
  const std::string list = (dir / "DVLOG.LST").string();
  struct stat st {};
  if (stat(list.c_str(), &st) != 0 || st.st_size == 0) Fail("no list file written");
  std::vector<double> ours, peer;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(Seconds(report));
    peer.push_back(Seconds([&] { CopyAndSync(dir.string()); }));
  }
  std::printf("report of %u entries to a list file of %.1f MB\n", view.count, static_cast<double>(st.st_size) / 1e6);
  std::printf("cp + sync of the list file: %.4f s\n", Median(peer));
  std::printf("report to the list file: %.4f s\n", Median(ours));
  std::printf("report ratio to cp + sync: %.2f\n", Median(ours) / Median(peer));
  view.Free();
  return 0;
}
