// The tick lock: held by whichever thread runs the ticks, and by the program for the few
// instructions of an enqueue, a start or a stop. It is recursive, because the handler itself
// holds the tick off while it stops the player. And it passes its waiter's priority on to its
// holder: a sound server runs the device's callback on a real-time thread, which must not wait
// behind a holder that a busy machine has put aside (the waiter lends it its priority).
#pragma once

#include <pthread.h>

namespace machines::real::audio {

class TickLock {
 public:
  TickLock();
  ~TickLock();
  TickLock(const TickLock&) = delete;
  TickLock& operator=(const TickLock&) = delete;

  void lock();
  void unlock();
  bool try_lock();

 private:
  pthread_mutex_t mutex_;
};

}  // namespace machines::real::audio
