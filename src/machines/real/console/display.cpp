/*
 * Puts a thread to sleep until a wake-up or a time limit; a flag under the mutex remembers a
 * wake-up that comes before the wait.
 */
#include "machines/real/console/display.h"

namespace machines::real::console {

void WakeSignal::wait(std::optional<SteadyTime> until) {
  std::unique_lock lock(mutex_);
  const auto woken = [this] { return pending_; };
  if (until) {
    woken_.wait_until(lock, *until, woken);
  } else {
    woken_.wait(lock, woken);
  }
  pending_ = false;
}

void WakeSignal::wake_up() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  woken_.notify_all();
}

}  // namespace machines::real::console
