#include "upgrade/upgrade.h"

#include <cstdio>
#include <string>

#include "platform/drives/drives.h"
#include "platform/files/file_services.h"
#include "platform/files/io_result.h"
#include "platform/run/run_command.h"

namespace {
// The command interpreter names a program it cannot find; the launcher does the same and goes on.
void Run(const CommandLine& command) {
  if (RunCommand(command) == 2) std::fprintf(stderr, "%s: program not found\n", command.program.c_str());
}

// The notes as the viewer can open them: the host's own spelling of UPGRADE.TXT (upgrade.txt,
// say), since a Linux viewer matches names with regard to case.
std::string NotesName() {
  const std::string dosName = "UPGRADE.TXT";
  if (!FileExists(dosName)) return dosName;
  int code = 0;
  std::string host = HostPathOf(dosName, code);
  size_t slash = host.rfind('/');
  if (code != 0 || slash == std::string::npos) return dosName;
  return host.substr(slash + 1);
}
}  // namespace

int RunUpgrade(int, char**) {
  // The files are those of the current directory: drive C: is the host file system.
  if (!DriveMapped('C')) MapDrive('C', "/");
  InitCurrentDirectories();

  // Each step runs whatever happened in the one before.
  Run({"DVCONV.EXE", {}, ""});
  Run({"DVLIST.EXE", {NotesName()}, ""});
  EraseFile("DVINST.EXE");
  DiscardIoResult();  // a failed deletion is not reported
  return 0;
}
