#pragma once
// Files of an image handed to a host program: the program cannot open a name inside an image,
// so it gets a copy of the file, made in a private directory of its own and removed afterwards.
// Shared by the command runner (not for the logic).
#include <string>

class ImageCopies {
 public:
  ImageCopies() = default;
  ~ImageCopies();
  ImageCopies(const ImageCopies&) = delete;
  ImageCopies& operator=(const ImageCopies&) = delete;

  // When dosName is a file of an image drive: true, with the host path of a read-only copy of
  // it under its own DOS name (empty when it cannot be read). False for any other name.
  bool CopyOut(const std::string& dosName, std::string& hostPath);

 private:
  std::string dir_;  // the private directory, made with the first copy
  int copies_ = 0;   // numbered directories made in it, one a copy
  int parentFd_ = -1;  // the directory that holds it, open while it is claimed
  int claim_ = -1;     // its slot among the scratch paths a signal removes
};
