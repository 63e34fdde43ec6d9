// Times whole processes the same way: each command is started directly (posix_spawn, no shell
// unless the command is one), its output sent to /dev/null, its wall time taken around the
// spawn and the wait. The commands run in turn, round after round (so a machine that slows
// down weighs on all of them alike), after one untimed round that warms the caches.
//   timeruns ROUNDS [--each] [--before CMD...] -- CMD1... [-- CMD2...]...
// Prints one line a command: the median wall time in seconds and the largest resident set
// (KiB) any of its runs reached; with --each, then every run's time in the order of the rounds
// (so that runs of one round can be compared pairwise). --before names a command run untimed
// before every timed run (to put files back as they were).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<char*>;

double Now() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the command to its end; the wall time and the peak resident set (KiB).
bool Run(Command command, double& seconds, long& rssKib) {
  command.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = Now();
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, command[0], &actions, nullptr, command.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "timeruns: cannot start %s: %s\n", command[0], std::strerror(err));
    return false;
  }
  int status = 0;
  rusage usage {};
  if (wait4(pid, &status, 0, &usage) < 0) return false;
  seconds = Now() - start;
  rssKib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "timeruns: %s ended with status %d\n", command[0], status);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: timeruns ROUNDS [--before CMD...] -- CMD1... [-- CMD2...]...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  Command before;
  std::vector<Command> commands;
  int i = 2;
  bool each = false;
  if (std::strcmp(argv[i], "--each") == 0) {
    each = true;
    ++i;
  }
  if (std::strcmp(argv[i], "--before") == 0) {
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i) before.push_back(argv[i]);
  }
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
      continue;
    }
    if (commands.empty()) commands.emplace_back();
    commands.back().push_back(argv[i]);
  }
  std::vector<std::vector<double>> times(commands.size());
  std::vector<long> peaks(commands.size(), 0);
  for (int round = -1; round < rounds; ++round) {
    for (size_t c = 0; c < commands.size(); ++c) {
      double seconds = 0, ignored = 0;
      long rss = 0, ignoredRss = 0;
      if (!before.empty() && !Run(before, ignored, ignoredRss)) return 1;
      if (!Run(commands[c], seconds, rss)) return 1;
      if (round < 0) continue;  // the warming round
      times[c].push_back(seconds);
      peaks[c] = std::max(peaks[c], rss);
    }
  }
  for (size_t c = 0; c < commands.size(); ++c) {
    std::vector<double> t = times[c];
    std::sort(t.begin(), t.end());
    const double median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    std::printf("%.6f %ld", median, peaks[c]);
    if (each)
      for (double seconds : times[c]) std::printf(" %.6f", seconds);
    std::printf("\n");
  }
  return 0;
}
