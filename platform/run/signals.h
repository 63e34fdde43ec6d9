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
// allocation, so the handler can walk it. A writer claims its scratch file once it has created
// it (never before: the name may be someone else's until then) and lets go once the file is
// renamed into place or removed.
constexpr int kScratchPathSlots = 32;
// The slot that holds hostPath, or -1 when the registry is full or the path too long.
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
