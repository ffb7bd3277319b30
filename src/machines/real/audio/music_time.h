// The music's instants on the monotonic clock and its places in a device's sound: nanoseconds
// and timer cycles turned into each other in integers, so that no handover adds any drift.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace machines::real::audio {

inline constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;

// The cycles that pass in `nanoseconds`, rounded toward zero.
constexpr platform::Cycles cycles_in(std::int64_t nanoseconds) {
  return nanoseconds / nanoseconds_per_second * platform::cycles_per_second +
         nanoseconds % nanoseconds_per_second * platform::cycles_per_second /
             nanoseconds_per_second;
}

// The nanoseconds that `cycles` take, rounded toward zero.
constexpr std::int64_t nanoseconds_in(platform::Cycles cycles) {
  return cycles / platform::cycles_per_second * nanoseconds_per_second +
         cycles % platform::cycles_per_second * nanoseconds_per_second /
             platform::cycles_per_second;
}

// The monotonic clock, read through the system call itself, so that the tick's deadlines and
// the device's pace agree even when a time-shifting wrapper (faketime) stands in front of the
// library.
std::int64_t monotonic_nanoseconds();

}  // namespace machines::real::audio
