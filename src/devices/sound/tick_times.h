// When the tone player's ticks fall: tick k at cycle k * 2048, computed from k each time rather
// than by adding periods, so no rounding ever accumulates.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace devices::sound {

constexpr platform::Cycles tick_cycle(std::int64_t tick) {
  return tick * platform::fast_tick_cycles;
}

// The first tick strictly after `cycle`.
constexpr std::int64_t first_tick_after(platform::Cycles cycle) {
  return cycle / platform::fast_tick_cycles + 1;
}

// Nanoseconds from a start to its tick k, rounded down: the deadline of a timer that keeps the
// ticks' time without drift.
constexpr std::int64_t tick_offset_nanoseconds(std::int64_t tick) {
  constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
  const platform::Cycles cycles = tick_cycle(tick);
  return cycles / platform::cycles_per_second * nanoseconds_per_second +
         cycles % platform::cycles_per_second * nanoseconds_per_second /
             platform::cycles_per_second;
}

// The last tick due `nanoseconds` after a start: the largest k whose offset is no later.
constexpr std::int64_t last_tick_due(std::int64_t nanoseconds) {
  if (nanoseconds < 0) return 0;
  // A close guess from the tick's length, then whole steps to the exact answer.
  auto tick = static_cast<std::int64_t>(static_cast<double>(nanoseconds) /
                                        tick_offset_nanoseconds(1'000'000) * 1'000'000);
  while (tick > 0 && tick_offset_nanoseconds(tick) > nanoseconds) --tick;
  while (tick_offset_nanoseconds(tick + 1) <= nanoseconds) ++tick;
  return tick;
}

}  // namespace devices::sound
