#pragma once
// One writer at a time. A file replaced whole is written to a scratch file and renamed into
// place, so a reader never sees half of it; but two programs writing the same catalogue at once
// would still each make a backup of what the other was replacing. A writer holds an advisory
// lock on the directory the file is renamed in for the length of its write: a directory is
// there whether the file exists yet or not, no file of ours is left beside the user's, and
// every process on the host sees the lock.
#include <string>

class WriteLock {
 public:
  // Locks for a whole-file write of dosName (the linked file's directory when the name is the
  // user's link). Another program's writer is waited for a little (about two seconds); then
  // the lock is not held and Code() is 5, access denied, as DOS answers for a file another
  // program has open. Locks of this process nest.
  explicit WriteLock(const std::string& dosName);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  // 0 when held, else the code of the refusal (the pending result is not touched).
  int Code() const { return code_; }

 private:
  int code_ = 0;
  int slot_ = -1;
};

// How long a writer waits for another program's lock, in milliseconds (tests shorten it).
void SetWriteLockWait(int milliseconds);
int WriteLockWait();
