/*
 * Folds the clock's seconds and nanoseconds into one signed count: 2 s and 5 ns give
 * 2'000'000'005.
 */
#include "machines/real/audio/music_time.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace machines::real::audio {

std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
  return now.tv_sec * nanoseconds_per_second + now.tv_nsec;
}

}  // namespace machines::real::audio
