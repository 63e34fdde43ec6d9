#pragma once
// The scratch directory as <SPACE> and vieW visit it: the tools run in a fresh directory of the
// program's own made inside scratchPath, so an extracted member or a listing never takes the
// place of a file of the user's there, and whatever a tool leaves goes with that directory.
// The current directory of every drive the visit changed is put back when it is left.
#include <string>

#include "platform/files/scratch_directory.h"

class ScratchVisit {
 public:
  // Remembers where the current drive and the scratch directory's drive stand.
  ScratchVisit();
  ~ScratchVisit() { Leave(); }
  ScratchVisit(const ScratchVisit&) = delete;
  ScratchVisit& operator=(const ScratchVisit&) = delete;

  // Makes the directory and makes it current; false with the code pending when it cannot be
  // made or entered (scratchPath missing, a medium that cannot be written).
  bool Enter();
  // The full DOS path of a plain name in the directory.
  std::string PathOf(const std::string& name) const;
  // The host path of the regular file of its own a tool made in the directory under relative
  // (ScratchDirectory::RegularFileInside); empty when there is none.
  std::string RegularFileMade(const std::string& relative) const { return directory_.RegularFileInside(relative); }
  // Whether anything at all is in the directory under the plain name (matched as written, else
  // without regard to case).
  bool Holds(const std::string& name) const { return directory_.Holds(name); }
  // Takes any code still pending (after the caller has shown it), puts the current directories
  // back and removes the directory with what it holds. Later calls do nothing.
  void Leave();

 private:
  std::string current_;       // the current drive's directory, "C:\WORK"
  std::string scratchDrive_;  // the scratch drive's own directory, when that is another drive
  ScratchDirectory directory_;
  bool left_ = false;
};
