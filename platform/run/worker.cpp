#include "platform/run/worker.h"

#include <pthread.h>
#include <signal.h>

Worker::Worker(std::function<void()> work) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread([this, work = std::move(work)] {
      try {
        work();
      } catch (...) {
        failed_ = true;  // read by Join after the thread has ended
      }
    });
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);  // no thread: the caller's exception
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool Worker::Join() {
  if (thread_.joinable()) thread_.join();
  return !failed_;
}
