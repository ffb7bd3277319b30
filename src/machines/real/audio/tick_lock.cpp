/*
 * Wraps a POSIX mutex made recursive and priority-inheriting, with the method names
 * std::lock_guard needs.
 */
#include "machines/real/audio/tick_lock.h"

#include "platform/assertion.h"

namespace machines::real::audio {

TickLock::TickLock() {
  pthread_mutexattr_t attributes;
  ::pthread_mutexattr_init(&attributes);
  ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  ::pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  // Destroying the attributes afterwards leaves the mutex made from them unaffected.
  const int made = ::pthread_mutex_init(&mutex_, &attributes);
  ::pthread_mutexattr_destroy(&attributes);
  GREETING_ASSERT(made == 0, "the tick lock is made");
}

TickLock::~TickLock() {
  ::pthread_mutex_destroy(&mutex_);
}

void TickLock::lock() {
  const int taken = ::pthread_mutex_lock(&mutex_);
  GREETING_ASSERT(taken == 0, "the tick lock is taken");
}

void TickLock::unlock() {
  ::pthread_mutex_unlock(&mutex_);
}

bool TickLock::try_lock() {
  // Also succeeds when the calling thread already holds the lock; each success needs its own
  // unlock.
  return ::pthread_mutex_trylock(&mutex_) == 0;
}

}  // namespace machines::real::audio
