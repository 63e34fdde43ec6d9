#pragma once
// Work on a second thread that takes no signals, so the program's handlers run where they
// always have (the terminal restored, the scratch files removed, from the main thread). The
// thread is joined when the Worker goes, whatever road leads out of its owner's scope.
#include <functional>
#include <thread>

class Worker {
 public:
  // Starts work on its thread at once.
  explicit Worker(std::function<void()> work);
  ~Worker() { Join(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Waits for the work to end; false when it ended by an exception (which stays on its thread:
  // the owner then does the work its own way).
  bool Join();

 private:
  std::thread thread_;
  bool failed_ = false;
};
