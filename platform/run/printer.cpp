// The --printer target: a file or device path, or a command fed one job a report.
#include "platform/run/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/run/run_command.h"

namespace {
std::string target = "|lp";
int outputFd = -1;
pid_t jobPid = -1;
bool failed = false;  // a write of this report failed: the next status test shows an I/O error
bool jobFailed = false;  // this report's job cannot end well (a write failed, the command ended early)
int stallMs = 20000;
// Jobs still running when their report ended; reaped when they finish.
std::vector<pid_t> unreaped;

bool IsCommand() { return !target.empty() && target[0] == '|'; }

// The command's words, split at blanks: the command runs without a shell.
std::vector<std::string> CommandWords() {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 1; i <= target.size(); ++i) {
    char c = i < target.size() ? target[i] : ' ';
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The host path of the command's program, or empty when there is none to start.
std::string CommandPath(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  if (words[0].find('/') != std::string::npos) {
    return access(words[0].c_str(), X_OK) == 0 ? words[0] : std::string();
  }
  return FindProgram(words[0]);
}

void ReapFinished() {
  std::erase_if(unreaped, [](pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool StartCommand() {
  std::vector<std::string> words = CommandWords();
  std::string path = CommandPath(words);
  if (path.empty()) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    dup2(fds[0], STDIN_FILENO);
    // What the print command says ("request id is ...") would land on the screen.
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    return false;
  }
  jobPid = pid;
  outputFd = fds[1];
  return true;
}

bool OpenTarget() {
  if (outputFd >= 0) return true;
  if (IsCommand()) {
    if (!StartCommand()) return false;
  } else {
    // A device that is not there is not made as a plain file.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (target.rfind("/dev/", 0) == 0 ? 0 : O_CREAT);
    outputFd = open(target.c_str(), flags, 0666);
    if (outputFd < 0) return false;
  }
  // Writes wait for room through poll, so a target that takes nothing cannot hold them forever.
  fcntl(outputFd, F_SETFL, fcntl(outputFd, F_GETFL) | O_NONBLOCK);
  jobFailed = false;
  return true;
}

// Waits up to the stall time-out for the job's command to end. True with its status when it did.
bool WaitForJob(int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
  for (;;) {
    pid_t r = waitpid(jobPid, &status, WNOHANG);
    if (r == jobPid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;  // reaped elsewhere: nothing more to know of it
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Closes the output and ends the job; false when the job did not end well. A job that failed
// already is not waited for: it has its end of input and finishes on its own.
bool CloseTarget() {
  bool ok = !jobFailed;
  if (outputFd >= 0 && close(outputFd) != 0) ok = false;
  outputFd = -1;
  if (jobPid > 0) {
    int status = 0;
    if (!ok) {
      unreaped.push_back(jobPid);
    } else if (WaitForJob(status)) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    } else {
      unreaped.push_back(jobPid);  // still at work on its job: it ends on its own
    }
  }
  jobPid = -1;
  jobFailed = false;
  return ok;
}

// A print command that ended before the report did can take no more of it.
bool JobAlive() {
  if (jobPid < 0) return true;
  int status;
  pid_t r = waitpid(jobPid, &status, WNOHANG);
  if (r == 0) return true;
  jobPid = -1;
  return false;
}

// Writes all of bytes, waiting for room at most the stall time-out each time none is left.
bool WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(outputFd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{outputFd, POLLOUT, 0};
      int ready;
      do {
        ready = poll(&p, 1, stallMs);
      } while (ready < 0 && errno == EINTR);
      if (ready <= 0) return false;  // no room for the whole stall time-out
      continue;                      // room, or an error the next write reports
    }
    return false;
  }
  return true;
}
}  // namespace

void SetPrinterTarget(const std::string& newTarget) {
  PrinterEndReport();
  target = newTarget;
}

const std::string& PrinterTarget() { return target; }

void SetPrinterStallTimeout(int milliseconds) { stallMs = std::max(1, milliseconds); }

uint8_t PrinterStatus() {
  ReapFinished();
  if (failed) {
    // The target broke during the report: report it, and try afresh at the next test.
    CloseTarget();
    failed = false;
    return kPrinterIoError;
  }
  if (outputFd >= 0) {
    if (!IsCommand() || JobAlive()) return kPrinterReady;
    CloseTarget();
    return kPrinterIoError;
  }
  if (IsCommand()) return CommandPath(CommandWords()).empty() ? kPrinterIoError : kPrinterReady;
  return OpenTarget() ? kPrinterReady : kPrinterIoError;
}

bool PrinterWrite(const std::string& bytes) {
  if (failed) return false;
  if (!OpenTarget()) {
    failed = true;
    return false;
  }
  // A print command that has gone away must not end the program with SIGPIPE.
  struct sigaction ignore, old;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ignore.sa_flags = 0;
  sigaction(SIGPIPE, &ignore, &old);
  if (!WriteAll(bytes)) {
    failed = true;
    jobFailed = true;
  }
  sigaction(SIGPIPE, &old, nullptr);
  return !failed;
}

bool PrinterEndReport() {
  const bool ok = CloseTarget() && !failed;
  failed = false;
  return ok;
}
