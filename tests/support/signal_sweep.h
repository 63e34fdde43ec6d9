#pragma once
// Lands a signal at one chosen moment of a piece of work, as a user's kill may land at any: the
// work runs in a child process traced by the test (ptrace), its system calls are counted from
// the moment it says it begins, and on entering the nth one the whole process is sent the
// signal, which it takes as that call returns. Sweeping n over every call of the work hits
// every point between two calls at which the signal path can find the files.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

namespace signal_sweep {

// Called by the work in the child: its system calls are counted from here.
inline void WorkBegins() { raise(SIGSTOP); }

struct Outcome {
  int status = -1;      // the child's wait status; -1 when it could not be traced
  long calls = 0;       // system calls the work made (all threads), up to the signal
  bool landed = false;  // the signal was sent (the work made n calls)
};

// Runs body in a traced child, which ends with _exit(0) when body returns. nth 0 sends no
// signal (the run that counts the calls).
inline Outcome Run(const std::function<void()>& body, long nth, int sig) {
  Outcome outcome;
  const pid_t pid = fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    raise(SIGSTOP);  // held until the tracer has set its options
    body();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return outcome;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  bool counting = false;
  std::set<pid_t> known = {pid};
  for (;;) {
    const pid_t tid = waitpid(-1, &status, __WALL);
    if (tid < 0) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (tid == pid) {
        outcome.status = status;
        break;
      }
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    const int stop = WSTOPSIG(status);
    int deliver = 0;
    if (!known.count(tid)) {
      known.insert(tid);  // a new thread's first stop, made by the tracing itself
      if (stop != SIGSTOP) deliver = stop;
    } else if (stop == (SIGTRAP | 0x80)) {
      // (The end of a thread or of the process is no point to land on: nothing follows.)
      __ptrace_syscall_info info {};
      if (counting && !outcome.landed &&
          ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY &&
          info.entry.nr != SYS_exit && info.entry.nr != SYS_exit_group && ++outcome.calls == nth) {
        kill(pid, sig);
        outcome.landed = true;
      }
    } else if (stop == SIGTRAP && (status >> 16) != 0) {
      // An event (a thread made): the thread itself stops on its own.
    } else if (stop == SIGSTOP && tid == pid && !counting) {
      counting = true;
    } else {
      deliver = stop;
    }
    ptrace(counting ? PTRACE_SYSCALL : PTRACE_CONT, tid, nullptr, deliver);
  }
  return outcome;
}

}  // namespace signal_sweep
