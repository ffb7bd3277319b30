// Blocks every signal in the calling thread while it lives. A thread made meanwhile inherits the
// mask and keeps it, so the program's signals (break, suspend, a resized terminal) reach only its
// main thread; the audio library's threads are made from one that has it, too.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace platform::real {

class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all{};
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~AllSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace platform::real
