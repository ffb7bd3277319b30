// A clock kept by counting cycles: it reads the time it was started at, plus the cycles since,
// plus whatever DATE and TIME moved it by. Its ticks, and the fast tick of the tone player, fall
// on whole multiples of their periods counted from midnight, as the PC's one timer makes both.
// The simulated machine and the web page keep their time this way.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace platform {

class CountedClock {
 public:
  explicit CountedClock(const LocalTime& start);

  // The reading `now` cycles after the start.
  LocalTime local_now(Cycles now) const;
  // Makes the clock read `reading` at cycle `now`, and run on from there.
  void set_local_time(Cycles now, const LocalTime& reading);

  // The first time-of-day tick, and the first fast tick, after cycle `after`.
  Cycles next_clock_tick(Cycles after) const;
  Cycles next_fast_tick(Cycles after) const;

 private:
  std::int64_t start_day_;    // days since 1970-01-01 of the start date
  Cycles start_time_of_day_;  // cycles since midnight at the start
  Cycles offset_ = 0;         // what DATE and TIME have moved the clock by
};

}  // namespace platform
