#pragma once
// Files handed to a host program from a medium it cannot open (a file inside an image): the
// program gets a read-only copy of the file, made in a private directory of its own and removed
// afterwards. Shared by the command runner and the drive sources (not for the logic).
#include <string>

#include "platform/drives/volume_reader.h"

class ProgramCopies {
 public:
  ProgramCopies() = default;
  ~ProgramCopies();
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  // The host path of a read-only copy of file under name (a DOS name, which holds no "/"),
  // read from where file stands; empty when it cannot be made.
  std::string CopyOut(const std::string& name, VolumeFile& file);

 private:
  bool MakeDirectory();  // the private directory, claimed for the signal path
  std::string dir_;  // the private directory, made with the first copy
  int copies_ = 0;   // numbered directories made in it, one a copy
  int parentFd_ = -1;  // the directory that holds it, open while it is claimed
  int claim_ = -1;     // its slot among the scratch paths a signal removes
};
