// What the tick tests read from the signal mask of the thread that runs a tick.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace machines::real::testing {

// Whether a fault on the calling thread reaches the program's fault handler, which puts the
// terminal back. A fault the thread has blocked ends the process at once, without any handler.
inline bool faults_reach_the_handler() {
  sigset_t mask{};
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    if (::sigismember(&mask, fault) == 1) return false;
  }
  return true;
}

}  // namespace machines::real::testing
