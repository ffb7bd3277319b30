// The real machine's time: cycles from the monotonic clock since the machine started, the local
// date and time from the system clock, and the offset that DATE and TIME leave, so that setting
// the clock changes only what the program reads and never the system's own clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/machine.h"

namespace machines::real::posix {

inline constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
inline constexpr std::int64_t nanoseconds_per_day = 86'400 * nanoseconds_per_second;

// Where the readings come from: the system's clocks, or a test's.
struct ClockSources {
  // A monotonic count of nanoseconds.
  std::function<std::int64_t()> monotonic_nanoseconds;
  // The local wall-clock time as nanoseconds since 1970-01-01 00:00 local time, as if every day
  // had 86,400 seconds: the date and time a person reads off the clock, in one number.
  std::function<std::int64_t()> local_nanoseconds;
};

// CLOCK_MONOTONIC, and CLOCK_REALTIME through localtime_r.
ClockSources system_clock_sources();

// Cycles in a span of nanoseconds, rounded down.
platform::Cycles cycles_in_nanoseconds(std::int64_t nanoseconds);
// The nanoseconds a span of cycles lasts, rounded up: the clock reads at least `cycles` then.
std::int64_t nanoseconds_in_cycles(platform::Cycles cycles);

// A clock reading as local nanoseconds since 1970 (the form of local_nanoseconds) and back.
std::int64_t local_nanoseconds_of(const platform::LocalTime& time);
platform::LocalTime local_time_of(std::int64_t local_nanoseconds);

class PosixClock {
 public:
  explicit PosixClock(ClockSources sources);

  platform::Cycles cycles() const;
  platform::LocalTime local_now() const;
  void set_local_time(const platform::LocalTime& now);
  // Clock ticks fall every 65,536 cycles counted from the local midnight before the start.
  platform::Cycles next_clock_tick(platform::Cycles after) const;
  // The monotonic time, in nanoseconds, at which the machine reaches `cycle`.
  std::int64_t monotonic_nanoseconds_at(platform::Cycles cycle) const;

 private:
  ClockSources sources_;
  std::int64_t start_monotonic_;
  // The cycles from local midnight to the start, where the tick grid is anchored.
  platform::Cycles start_time_of_day_;
  // What DATE and TIME moved the clock by; read and written only by the program's thread, but
  // kept atomic so a reading from any thread is whole.
  std::atomic<std::int64_t> offset_nanoseconds_{0};
};

}  // namespace machines::real::posix
