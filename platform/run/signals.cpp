// Signal handling: restore the terminal, remove claimed scratch paths, end as the signal says.
#include "platform/run/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {
// Signals whose default action ends the process. The first four are faults of the program
// itself: their handler gives the fault back to whoever was there before (a sanitizer's report).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// The real-time signals, whose default ends the process too, are added at run time.
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT, SIGHUP,  SIGINT,
                                  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM,
                                  SIGPROF, SIGPIPE,   SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,  SIGSTKFLT};

bool installed = false;
struct sigaction previous[NSIG];
std::atomic<SignalRestoreHook> restoreHook{nullptr};

// A slot is free (0), holds a path the handler may remove (2), or is being filled by the
// thread whose id is minus its state: a scratch entry being made there, which a handler on
// another thread waits for.
constexpr int kReady = 2;
struct ScratchSlot {
  std::atomic<int> state{0};
  pid_t owner = 0;
  int parentFd = -1;  // a directory: the one it is in (path is then its entry name)
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
static_assert(std::atomic<SignalRestoreHook>::is_always_lock_free, "the handler reads the hook");
ScratchSlot slots[kScratchPathSlots];

// How deep the handler follows a scratch directory down; deeper levels stay.
constexpr int kDeepestScratchLevel = 16;

// Removes the entry name of the directory open at dirFd and, when it is a directory, all it
// holds: only system calls and a buffer on the stack, as a signal handler may.
void RemoveTreeAt(int dirFd, const char* name, int level) {
  if (unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return;
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // Entries removed while the directory is read may hide others: read it again until empty.
  for (int pass = 0; pass < 4; ++pass) {
    bool removed = false;
    alignas(8) char buffer[2048];
    for (;;) {
      const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        struct Entry {
          uint64_t inode;
          int64_t offset;
          unsigned short length;
          unsigned char type;
          char name[1];
        };
        const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
        at += entry->length;
        const char* entryName = entry->name;
        if (entryName[0] == '.' && (entryName[1] == '\0' || (entryName[1] == '.' && entryName[2] == '\0'))) continue;
        if (entry->type == DT_DIR || entry->type == DT_UNKNOWN) {
          if (level < kDeepestScratchLevel) RemoveTreeAt(fd, entryName, level + 1);
        } else {
          unlinkat(fd, entryName, 0);
        }
        removed = true;
      }
    }
    if (!removed) break;
    lseek(fd, 0, SEEK_SET);
  }
  close(fd);
  unlinkat(dirFd, name, AT_REMOVEDIR);
}

bool IsFault(int sig) {
  for (int fault : kFaultSignals)
    if (fault == sig) return true;
  return false;
}

// Restore and clean-up, safe in a handler.
void CleanUp() {
  if (SignalRestoreHook hook = restoreHook.load()) hook();
  RemoveScratchPaths();
}

void OnEndingSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  CleanUp();
  // What was there before takes over: the default action, or a sanitizer's handler.
  sigaction(sig, &previous[sig], nullptr);
  // A fault the processor raised comes back when the handler returns, now to the old handler;
  // a signal sent by someone is sent again.
  if (!(IsFault(sig) && info != nullptr && info->si_code > 0)) raise(sig);
  errno = savedErrno;
}
}  // namespace

void InstallSignalHandlers() {
  if (installed) return;
  installed = true;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);

  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = OnEndingSignal;
  // Reset on entry and not blocked: a second signal or a fault in the clean-up itself ends
  // the process at once instead of looping.
  action.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND | SA_NODEFER);
  auto install = [&](int sig) {
    sigaction(sig, nullptr, &previous[sig]);
    if (!IsFault(sig) && sig != SIGABRT && previous[sig].sa_handler == SIG_IGN) return;
    sigaction(sig, &action, nullptr);
  };
  for (int sig : kEndingSignals) install(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
}

void SetSignalRestoreHook(SignalRestoreHook hook) { restoreHook.store(hook); }

void EndAsSignal(int sig) {
  CleanUp();
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // only when the signal cannot end the process
}

namespace {
int ThreadMark() { return -static_cast<int>(syscall(SYS_gettid)); }

// Takes a free slot and fills it; the handler leaves it alone until its state is kReady.
int Reserve(int parentFd, const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kScratchPathSlots; ++i) {
    int expected = 0;
    if (!slots[i].state.compare_exchange_strong(expected, ThreadMark())) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].parentFd = parentFd;
    slots[i].owner = getpid();
    return i;
  }
  return -1;
}

int Claim(int parentFd, const std::string& path) {
  const int slot = Reserve(parentFd, path);
  if (slot >= 0) slots[slot].state.store(kReady);
  return slot;
}

bool FitsAsEntryName(int parentFd, const std::string& name) {
  return parentFd >= 0 && name.find('/') == std::string::npos && name != "." && name != "..";
}
}  // namespace

int RegisterScratchPath(const std::string& hostPath) { return Claim(-1, hostPath); }

int RegisterScratchDirectory(int parentFd, const std::string& name) {
  return FitsAsEntryName(parentFd, name) ? Claim(parentFd, name) : -1;
}

void ScratchMaking::HoldSignals() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before_);
}

ScratchMaking::ScratchMaking(const std::string& hostPath) {
  HoldSignals();
  slot_ = Reserve(-1, hostPath);
  if (slot_ < 0) errno = hostPath.size() >= PATH_MAX ? ENAMETOOLONG : EMFILE;
}

ScratchMaking::ScratchMaking(int parentFd, const std::string& name) {
  HoldSignals();
  slot_ = FitsAsEntryName(parentFd, name) ? Reserve(parentFd, name) : -1;
  if (slot_ < 0) errno = !FitsAsEntryName(parentFd, name) ? EINVAL : name.size() >= PATH_MAX ? ENAMETOOLONG : EMFILE;
}

int ScratchMaking::Made() {
  if (slot_ < 0) return -1;
  made_ = true;
  slots[slot_].state.store(kReady);
  return slot_;
}

ScratchMaking::~ScratchMaking() {
  const int savedErrno = errno;
  if (slot_ >= 0 && !made_) slots[slot_].state.store(0);
  // A signal that came meanwhile is taken here, with the entry claimed.
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  errno = savedErrno;
}

void UnregisterScratchPath(int slot) {
  if (slot >= 0 && slot < kScratchPathSlots) slots[slot].state.store(0);
}

void RemoveScratchPaths() {
  // A child between fork and exec shares the slots but owns none of the files.
  const pid_t self = getpid();
  const int mine = ThreadMark();
  for (ScratchSlot& slot : slots) {
    // An entry another thread is making (one system call, with its own signals held off) is
    // waited for, a few seconds at most, so that it is removed once made.
    const int state = slot.state.load();
    if (state < 0 && state != mine)
      for (long spin = 0; spin < (1L << 22) && slot.state.load() == state; ++spin) sched_yield();
    if (slot.state.load() != kReady || slot.owner != self) continue;
    if (slot.parentFd >= 0) {
      RemoveTreeAt(slot.parentFd, slot.path, 1);
    } else {
      unlink(slot.path);
    }
    slot.state.store(0);
  }
}

int RegisteredScratchPaths() {
  int taken = 0;
  for (const ScratchSlot& slot : slots) taken += slot.state.load() != 0;
  return taken;
}
