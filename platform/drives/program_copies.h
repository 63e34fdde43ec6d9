#pragma once
// Files handed to a host program from a medium it cannot open (a file inside an image): the
// program gets a read-only copy of the file, made in a private directory of the program's own
// inside the scratch-pad directory (the setting), as the tools' extraction is, and removed
// with it afterwards. Shared by the command runner and the drive sources (not for the logic).
#include <string>

#include "platform/drives/volume_reader.h"
#include "platform/files/scratch_directory.h"

class ProgramCopies {
 public:
  ProgramCopies() = default;
  ProgramCopies(const ProgramCopies&) = delete;
  ProgramCopies& operator=(const ProgramCopies&) = delete;

  // The host path of a read-only copy of file under name (a DOS name, which holds no "/"),
  // read from where file stands; empty when it cannot be made (no code is left pending: the
  // program is then told by the name it cannot open).
  std::string CopyOut(const std::string& name, VolumeFile& file);

 private:
  ScratchDirectory dir_;  // the private directory, made with the first copy
  int copies_ = 0;        // numbered directories made in it, one a copy
};
