// The --printer target: a file or device path, or a command line fed one spooled job a report.
#include "platform/run/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/files/io_result.h"

namespace {

using Clock = std::chrono::steady_clock;

// The spool is written in blocks of this size, and read back in pieces of it.
constexpr size_t kBlock = 64 * 1024;
// How long a command given up has to end on SIGTERM before it is killed.
constexpr auto kTermGrace = std::chrono::milliseconds(500);

std::string target = "|lp";
int stallMs = 20000;

// The job: the spool and how much of it the target has taken.
struct Job {
  int spoolFd = -1;
  int64_t spooled = 0;  // bytes in the spool file
  std::string pending;  // the bytes after them, not yet written there
  int64_t sent = 0;     // bytes the target took on this try (a file's count survives a retry)
} job;

// The try in hand: the target open, or its command running.
struct Try {
  bool open = false;
  int outputFd = -1;
  int readEnd = -1;  // the command's end of the pipe, kept to see what it left unread
  pid_t pid = -1;     // the command, until it is reaped
  pid_t group = -1;   // its process group, the pipeline it starts in it
  int status = 0;     // how the command ended, once it is reaped
  Clock::time_point lastProgress;
  int unread = -1;  // what the pipe held at the last look, once the whole job is in it
} current;

bool IsCommand() { return !target.empty() && target[0] == '|'; }

// An unnamed file in the temporary directory; a file system without them gets a named one,
// removed at once.
int CreateSpool() {
  const char* env = std::getenv("TMPDIR");
  const std::string dir = env && *env ? env : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = dir + "/dvprintXXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// Writes the pending bytes into the spool; false (the code pending) when it cannot take them
// all, those it did not take still pending for the next try.
bool FlushSpool() {
  size_t done = 0;
  bool ok = true;
  while (done < job.pending.size()) {
    const ssize_t n = pwrite(job.spoolFd, job.pending.data() + done, job.pending.size() - done, job.spooled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetIoResult(n < 0 ? IoCodeForErrno(errno, true) : kDiskWriteError);
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
    job.spooled += n;
  }
  job.pending.erase(0, done);
  return ok;
}

// Ends the command of a try that failed or was given up, the rest of its pipeline with it (it
// runs in a process group of its own), and reaps it: nothing of the old job goes on printing
// beside the next one.
void EndCommand() {
  if (current.group <= 0) return;
  int status;
  if (current.pid > 0 && waitpid(current.pid, &status, WNOHANG) == 0) {
    kill(-current.group, SIGTERM);
    const auto deadline = Clock::now() + kTermGrace;
    pid_t r;
    while ((r = waitpid(current.pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (r == 0) {
      kill(-current.group, SIGKILL);
      while (waitpid(current.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  kill(-current.group, SIGKILL);
  current.pid = -1;
  current.group = -1;
}

// Closes the try; a command that did not print its job is ended (one that did is left to what
// it started, a spooler of its own say).
void CloseTry(bool printed) {
  if (current.outputFd >= 0) close(current.outputFd);
  if (current.readEnd >= 0) close(current.readEnd);
  if (!printed) EndCommand();
  current = Try{};
}

// Starts the command line with a pipe as its input; its output goes nowhere (what lp says,
// "request id is ...", would land on the screen).
bool StartCommand() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const std::string line = target.substr(1);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // The job does not outlive a program killed outright.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(fds[0], STDIN_FILENO);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  setpgid(pid, pid);
  // Writes wait for room through poll, so a command that takes nothing cannot hold them.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  current.pid = pid;
  current.group = pid;
  current.readEnd = fds[0];
  current.outputFd = fds[1];
  return true;
}

bool OpenTry() {
  if (IsCommand()) {
    job.sent = 0;  // a command gets the whole job each time
    if (!StartCommand()) return false;
  } else {
    // Non-blocking: a FIFO nobody reads is refused at once instead of holding the open. A
    // device that is not there is not made as a plain file.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                      (target.rfind("/dev/", 0) == 0 ? 0 : O_CREAT);
    current.outputFd = open(target.c_str(), flags, 0666);
    if (current.outputFd < 0) return false;
  }
  current.open = true;
  current.lastProgress = Clock::now();
  return true;
}

PrinterProgress NotReady() {
  CloseTry(false);
  return PrinterProgress::kNotReady;
}

bool Stalled() { return Clock::now() - current.lastProgress > std::chrono::milliseconds(stallMs); }

// The command has ended (it is reaped, current.status says how).
bool CommandEnded() {
  if (current.pid <= 0) return true;
  pid_t r;
  do r = waitpid(current.pid, &current.status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (r < 0) current.status = -1;  // reaped elsewhere: nothing to say it ended well
  current.pid = -1;
  return true;
}

// The bytes still in the pipe: what the command has not taken.
int Unread() {
  int n = 0;
  return ioctl(current.readEnd, FIONREAD, &n) == 0 ? n : 0;
}

// Writes what the target has not taken yet until the slice ends; true when all is written.
bool WriteSome(Clock::time_point deadline, bool& failed) {
  static char buffer[kBlock];
  while (job.sent < job.spooled) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, job.spooled - job.sent));
    const ssize_t got = pread(job.spoolFd, buffer, want, job.sent);
    if (got <= 0) {
      failed = true;
      return false;
    }
    const ssize_t n = write(current.outputFd, buffer, static_cast<size_t>(got));
    if (n > 0) {
      job.sent += n;
      current.lastProgress = Clock::now();
      if (Clock::now() >= deadline) return false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (IsCommand() && CommandEnded()) failed = true;  // ended before its job did
      if (failed || Stalled()) {
        failed = true;
        return false;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{current.outputFd, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 10)));
      continue;
    }
    failed = true;  // a full disk, a device error
    return false;
  }
  return true;
}

// One slice of PrinterSend.
PrinterProgress Send(int sliceMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(1, sliceMs));
  if (!current.open) {
    // A spool that could not take the job's end is a printer that is not ready: any key tries
    // again, once the user has made room.
    if ((job.spoolFd < 0 && !PrinterSpool({})) || !FlushSpool() || !OpenTry()) return NotReady();
  }
  bool failed = false;
  if (!WriteSome(deadline, failed)) return failed ? NotReady() : PrinterProgress::kSending;
  if (!IsCommand()) {
    const bool closed = close(current.outputFd) == 0;
    current.outputFd = -1;
    if (!closed) return NotReady();
    CloseTry(true);
    PrinterEndJob();
    return PrinterProgress::kPrinted;
  }
  // The whole job is in the pipe: its end tells the command so; then it has to take it all and
  // end well.
  if (current.outputFd >= 0) {
    close(current.outputFd);
    current.outputFd = -1;
    current.unread = Unread();
    current.lastProgress = Clock::now();
  }
  for (;;) {
    if (CommandEnded()) {
      const int status = current.status;
      const bool printed = WIFEXITED(status) && WEXITSTATUS(status) == 0 && Unread() == 0;
      if (!printed) return NotReady();
      CloseTry(true);
      PrinterEndJob();
      return PrinterProgress::kPrinted;
    }
    // A command that took it all may take its time to finish; one that takes nothing is stalled.
    const int unread = Unread();
    if (unread < current.unread) current.lastProgress = Clock::now();
    current.unread = unread;
    if (unread > 0 && Stalled()) return NotReady();
    if (Clock::now() >= deadline) return PrinterProgress::kSending;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

void SetPrinterTarget(const std::string& newTarget) {
  PrinterEndJob();
  target = newTarget;
}

const std::string& PrinterTarget() { return target; }

void SetPrinterStallTimeout(int milliseconds) { stallMs = std::max(1, milliseconds); }

bool PrinterSpool(std::string_view bytes) {
  if (job.spoolFd < 0) {
    job.spoolFd = CreateSpool();
    if (job.spoolFd < 0) {
      SetIoResult(IoCodeForErrno(errno, true));
      return false;
    }
  }
  job.pending.append(bytes.data(), bytes.size());
  return job.pending.size() < kBlock || FlushSpool();
}

PrinterProgress PrinterSend(int sliceMs) {
  // A FIFO or device whose reader went away must not end the program with SIGPIPE.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  const PrinterProgress progress = Send(sliceMs);
  sigaction(SIGPIPE, &old, nullptr);
  return progress;
}

void PrinterEndJob() {
  CloseTry(false);
  if (job.spoolFd >= 0) close(job.spoolFd);
  job = Job{};
}
