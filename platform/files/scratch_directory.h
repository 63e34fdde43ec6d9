#pragma once
// A directory of the program's own inside the scratch directory the user named, where other
// programs leave what they make for the program (an extracted member, an archive listing).
// It is made new and empty, so a tool run in it overwrites nothing of the user's and finds no
// link planted there, and it goes again with everything in it, never following a link out,
// also when a signal ends the program while a tool runs.
#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory() = default;
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // Makes the directory, under a name no entry has there, inside the DOS directory dosDir
  // (relative names from the current directory). False with the code pending when it cannot
  // be made (and, doing nothing, while a code is pending).
  bool Create(const std::string& dosDir);
  // Its full DOS path ("C:\WORK\DV4K2Q9Z.$$$"); empty before Create.
  const std::string& DosPath() const { return dosPath_; }
  // Its host path, for what is handed to a host program; empty before Create.
  const std::string& HostPath() const { return hostPath_; }
  // The host path of the file a tool made in it under relative (a name out of an archive:
  // its parts split at "/", else at "/" and "\", else its last part alone, as tools differ in
  // what they make of a stored path; each part matched as written, else without regard to
  // case), when that is a regular file of its own: no link on the way or at the end, no
  // device, FIFO or folder, no file that has another name elsewhere. Folders on the way and
  // the file itself are opened up to their owner first (a tool restores the modes an archive
  // stores, 000 among them). Empty when there is no such file.
  std::string RegularFileInside(const std::string& relative) const;
  // Whether anything at all (a link included) is in it under the plain name, matched as
  // written, else without regard to case.
  bool Holds(const std::string& name) const;
  // Removes it and all it holds (links themselves, never what they point at; folders a tool
  // closed to their owner opened up first); then nothing more. Also done when the object
  // goes. Leaves no code pending.
  void Remove();

 private:
  int parentFd_ = -1;
  int claim_ = -1;  // its slot among the scratch paths a signal removes
  std::string hostName_;
  std::string hostPath_;
  std::string dosPath_;
};
