#include "platform/counted_clock.h"

#include "platform/calendar.h"

namespace platform {
namespace {

constexpr Cycles cycles_per_day = 86'400 * cycles_per_second;

// The first cycle count from midnight at which the clock reads `hundredths` hundredths of a
// second: rounding up makes the reading come back exactly.
Cycles cycles_for_hundredths(std::int64_t hundredths) {
  return (hundredths * cycles_per_second + 99) / 100;
}

}  // namespace

CountedClock::CountedClock(const LocalTime& start)
    : start_day_(days_from_civil(start.year, start.month, start.day)),
      start_time_of_day_(cycles_for_hundredths(hundredths_of_day(start))) {}

LocalTime CountedClock::local_now(Cycles now) const {
  Cycles total = start_time_of_day_ + now + offset_;
  std::int64_t day = start_day_ + floor_divide(total, cycles_per_day);
  Cycles of_day = floor_modulo(total, cycles_per_day);
  return local_time_of(day, of_day * 100 / cycles_per_second);
}

void CountedClock::set_local_time(Cycles now, const LocalTime& reading) {
  Cycles target =
      (days_from_civil(reading.year, reading.month, reading.day) - start_day_) * cycles_per_day +
      cycles_for_hundredths(hundredths_of_day(reading));
  offset_ = target - start_time_of_day_ - now;
}

Cycles CountedClock::next_clock_tick(Cycles after) const {
  return next_tick_after(after, start_time_of_day_, clock_tick_cycles);
}

Cycles CountedClock::next_fast_tick(Cycles after) const {
  return next_tick_after(after, start_time_of_day_, fast_tick_cycles);
}

}  // namespace platform
