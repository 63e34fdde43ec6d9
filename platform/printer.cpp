#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/run_command.h"

namespace {
std::string target = "|lp";
int outputFd = -1;
pid_t jobPid = -1;
bool failed = false;  // a write of this report failed: the next status test shows an I/O error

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

bool StartCommand() {
  std::vector<std::string> words = CommandWords();
  if (words.empty()) return false;
  std::string path = FindProgram(words[0]);
  if (words[0].find('/') != std::string::npos && access(words[0].c_str(), X_OK) == 0) path = words[0];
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
  if (IsCommand()) return StartCommand();
  // A device that is not there is not made as a plain file.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (target.rfind("/dev/", 0) == 0 ? 0 : O_CREAT);
  outputFd = open(target.c_str(), flags, 0666);
  return outputFd >= 0;
}

void CloseTarget() {
  if (outputFd >= 0) close(outputFd);
  outputFd = -1;
  if (jobPid > 0) {
    int status;
    while (waitpid(jobPid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  jobPid = -1;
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
}  // namespace

void SetPrinterTarget(const std::string& newTarget) {
  PrinterEndReport();
  target = newTarget;
}

const std::string& PrinterTarget() { return target; }

uint8_t PrinterStatus() {
  if (outputFd >= 0) {
    if (!failed && (!IsCommand() || JobAlive())) return kPrinterReady;
    // The target broke during the report: report it, and try afresh at the next test.
    CloseTarget();
    failed = false;
    return kPrinterIoError;
  }
  if (IsCommand()) {
    std::vector<std::string> words = CommandWords();
    bool found = !words.empty() && (!FindProgram(words[0]).empty() ||
                                    (words[0].find('/') != std::string::npos && access(words[0].c_str(), X_OK) == 0));
    return found ? kPrinterReady : kPrinterIoError;
  }
  return OpenTarget() ? kPrinterReady : kPrinterIoError;
}

bool PrinterWrite(const std::string& bytes) {
  if (failed || !OpenTarget()) return false;
  // A print command that has gone away must not end the program with SIGPIPE.
  struct sigaction ignore, old;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ignore.sa_flags = 0;
  sigaction(SIGPIPE, &ignore, &old);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(outputFd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  sigaction(SIGPIPE, &old, nullptr);
  return !failed;
}

void PrinterEndReport() {
  CloseTarget();
  failed = false;
}
