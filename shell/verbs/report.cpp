// dorvane report: the catalogue report of Print, in the print layout of the definitions file,
// on standard output or into a list file, byte for byte as Print writes a list file.
#include <string>

#include "browser/list_builders.h"
#include "catalog/catalog.h"
#include "platform/files/host_paths.h"
#include "platform/run/settings.h"
#include "report/catalog_report.h"
#include "report/printer_output.h"
#include "shell/verbs/verb_run.h"
#include "shell/verbs/verbs.h"

int RunReport(VerbRun& run) {
  if (!run.Args().Operands().empty()) return run.UsageError("report takes no operand");
  const std::string listFile = run.Args().Value("--list-file");
  if (run.Args().Has("--list-file") && listFile.empty()) return run.UsageError("--list-file needs a file name");
  if (!run.NameCatalog() || !run.LoadCatalog()) return kExitUsage;

  // Print at View's first level: every entry the view shows, the summary counted afresh.
  NodeList list;
  if (!BuildAllListed(CountAllListed(), list)) {
    run.Say("too little memory for the list (give a larger --heap BYTES)");
    return kExitUsage;
  }
  summaryCounters = {};
  bool failed = false;
  run.OnBox([&](const std::string& message) {
    run.Say((listFile.empty() ? std::string("standard output") : listFile) + ": " + message);
    failed = true;
  });
  if (listFile.empty()) {
    SetReportSink([](std::string_view bytes) {
      WriteOut(bytes);
      return true;
    });
    PrintReport(list);
    SetReportSink(nullptr);
    failed = !FinishOutput(run) || failed;
  } else {
    settings.listFile = DosNameOfHostPath(listFile);
    if (settings.listFile.empty()) {
      run.Say(listFile + ": no drive letter reaches it");
      return kExitUsage;
    }
    ReportToFile = true;
    PrintReport(list);
  }
  list.Free();
  return failed ? kExitSome : kExitOk;
}
