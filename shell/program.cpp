#include "shell/program.h"

#include <cstdio>
#include <string>

#include "platform/run/options.h"
#include "platform/run/session.h"
#include "shell/catalog_dialogs.h"
#include "shell/main_screen.h"
#include "shell/verbs/verbs.h"

namespace {
constexpr const char* kVersionText = "dorvane 5.7.4";
}

int RunDorvane(int argc, char** argv) {
  PlatformOptions options;
  std::string error;
  // Options are checked before the screen is touched, so a refusal leaves the terminal alone.
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs((UsageText(argc > 0 ? argv[0] : "dorvane") + VerbsUsageText()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", kVersionText);
    return 0;
  }
  bool badOption = false;
  if (!PlatformStart(options, error, &badOption)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    // A keys file or screen dump that cannot be used is a bad option value; anything else is
    // the run's own failure (no terminal).
    return badOption ? 2 : 1;
  }
  commandLineFiles = options.fileArgs;
  StartUp();
  ReadCatalog(17, 8);
  MainMenuLoop();
  RestoreStartScreen();
  return RunExitCode(PlatformShutdown() ? 0 : 1);
}
