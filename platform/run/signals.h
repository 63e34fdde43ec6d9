#pragma once
// How the program ends on a signal. Every signal whose default would end the program first
// puts the terminal back as it was found and removes the scratch files the process owns, then
// takes the signal's own default action, so the parent sees the signal and nothing is left
// behind. SIGXFSZ is ignored: a file that grows past the size limit is a failed write (the
// disk-full code), never the end of the run with the catalogue in memory.
#include <csignal>
#include <string>

// Installs the handlers (once; later calls do nothing). A signal the program was started with
// ignored (nohup) stays ignored.
void InstallSignalHandlers();

// The terminal's restore, run from the handler: only async-signal-safe calls. nullptr: none.
using SignalRestoreHook = void (*)();
void SetSignalRestoreHook(SignalRestoreHook hook);

// Ends the program as the signal's default action would, after the same restore and clean-up,
// whatever the program was started with (input that has hung up cannot be waited on).
[[noreturn]] void EndAsSignal(int sig);

// Scratch files the process owns, removed by the signal path and at exit. Fixed room and no
// allocation, so the handler can walk it. A writer makes its scratch file with a ScratchMaking
// and lets go once the file is renamed into place or removed.
constexpr int kScratchPathSlots = 32;
// Claims a file that exists already: the slot that holds hostPath, or -1 when the registry is
// full or the path too long.
int RegisterScratchPath(const std::string& hostPath);
// A scratch directory of the process's own: the entry name in the directory open at parentFd
// (which stays open while the claim lasts). It goes with all it holds, links removed
// themselves and never followed.
int RegisterScratchDirectory(int parentFd, const std::string& name);
void UnregisterScratchPath(int slot);
// Removes every registered file of this process and empties the registry. Async-signal-safe.
void RemoveScratchPaths();
// How many slots are taken (tests).
int RegisteredScratchPaths();

// Making a scratch file (or directory) and claiming it, as one step no signal can split. The
// slot is taken with the name before anything is made, and counts for the handler once Made
// says the entry is there; signals are held off from the one to the other (a system call or
// two). So a signal never finds a file of ours unclaimed, and a name that turned out to be
// taken (someone else's file, EEXIST) is let go without ever being the handler's to remove.
// A handler that runs on another thread meanwhile waits for the outcome. Gone without Made:
// nothing was made, the slot is free.
class ScratchMaking {
 public:
  // A file at hostPath.
  explicit ScratchMaking(const std::string& hostPath);
  // A directory: the entry name in the directory open at parentFd, as RegisterScratchDirectory.
  ScratchMaking(int parentFd, const std::string& name);
  ~ScratchMaking();  // keeps errno, so the caller's failure reads as the making's
  ScratchMaking(const ScratchMaking&) = delete;
  ScratchMaking& operator=(const ScratchMaking&) = delete;
  // False when the registry is full or the name unfit (errno EMFILE, ENAMETOOLONG, EINVAL):
  // then nothing may be made, as nothing could take it away.
  bool Reserved() const { return slot_ >= 0; }
  // The entry is there: the claim counts from now. The slot (for UnregisterScratchPath).
  int Made();

 private:
  void HoldSignals();
  int slot_ = -1;
  bool made_ = false;
  sigset_t before_;
};

// A claim on one scratch file for the length of a scope: released (not removed) when it goes.
class ScratchPathClaim {
 public:
  ScratchPathClaim() = default;
  explicit ScratchPathClaim(const std::string& hostPath) : slot_(RegisterScratchPath(hostPath)) {}
  ~ScratchPathClaim() { Release(); }
  ScratchPathClaim(const ScratchPathClaim&) = delete;
  ScratchPathClaim& operator=(const ScratchPathClaim&) = delete;
  bool Held() const { return slot_ >= 0; }
  void Release() {
    if (slot_ >= 0) UnregisterScratchPath(slot_);
    slot_ = -1;
  }

 private:
  int slot_ = -1;
};
