/*
 * Turns two nanosecond readings, one monotonic and one local, into the machine's cycles and
 * calendar time. The constructor takes both once, fixing cycle zero and the time of day that
 * anchors the tick grid. Setting the time stores only an offset that local_now adds, so neither
 * cycles nor ticks move with it.
 */
#include "machines/real/posix/posix_clock.h"

#include <time.h>

#include "platform/calendar.h"

namespace machines::real::posix {
namespace {

std::int64_t read_monotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * nanoseconds_per_second + now.tv_nsec;
}

std::int64_t read_local() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t day =
      platform::days_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // A leap second (tm_sec 60) is counted as the last second of its minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // With the clamp, 23:59:60 gives 86,399, so the reading stays within its own day.
  const std::int64_t seconds = (local.tm_hour * 60LL + local.tm_min) * 60 + second;
  return day * nanoseconds_per_day + seconds * nanoseconds_per_second + now.tv_nsec;
}

}  // namespace

ClockSources system_clock_sources() {
  return {read_monotonic, read_local};
}

platform::Cycles cycles_in_nanoseconds(std::int64_t nanoseconds) {
  // Whole seconds and the rest apart, so the products stay far inside 64 bits.
  const std::int64_t seconds = platform::floor_divide(nanoseconds, nanoseconds_per_second);
  // The rest is never negative: -1 ns splits into seconds -1 and rest 999,999,999, so the division
  // below rounds down for negative spans too.
  const std::int64_t rest = platform::floor_modulo(nanoseconds, nanoseconds_per_second);
  return seconds * platform::cycles_per_second +
         rest * platform::cycles_per_second / nanoseconds_per_second;
}

std::int64_t nanoseconds_in_cycles(platform::Cycles cycles) {
  const platform::Cycles seconds = platform::floor_divide(cycles, platform::cycles_per_second);
  const platform::Cycles rest = platform::floor_modulo(cycles, platform::cycles_per_second);
  return seconds * nanoseconds_per_second +
         (rest * nanoseconds_per_second + platform::cycles_per_second - 1) /
             platform::cycles_per_second;
}

std::int64_t local_nanoseconds_of(const platform::LocalTime& time) {
  return platform::days_from_civil(time.year, time.month, time.day) * nanoseconds_per_day +
         platform::hundredths_of_day(time) * (nanoseconds_per_second / 100);
}

platform::LocalTime local_time_of(std::int64_t local_nanoseconds) {
  // Flooring keeps times before 1970 right: -1 ns is day -1, hundredth 8,639,999. Anything finer
  // than a hundredth is dropped.
  return platform::local_time_of(platform::floor_divide(local_nanoseconds, nanoseconds_per_day),
                                 platform::floor_modulo(local_nanoseconds, nanoseconds_per_day) /
                                     (nanoseconds_per_second / 100));
}

PosixClock::PosixClock(ClockSources sources) : sources_(std::move(sources)) {
  start_monotonic_ = sources_.monotonic_nanoseconds();
  const std::int64_t local = sources_.local_nanoseconds();
  // The modulo drops the date: a start at 06:00 leaves 21,600 seconds' worth of cycles.
  start_time_of_day_ = cycles_in_nanoseconds(platform::floor_modulo(local, nanoseconds_per_day));
}

platform::Cycles PosixClock::cycles() const {
  return cycles_in_nanoseconds(sources_.monotonic_nanoseconds() - start_monotonic_);
}

platform::LocalTime PosixClock::local_now() const {
  return local_time_of(sources_.local_nanoseconds() + offset_nanoseconds_.load());
}

void PosixClock::set_local_time(const platform::LocalTime& now) {
  // The new offset replaces the old one, since the source's reading never includes it: with the
  // source at 10:00, setting 12:00 stores two hours, however often it is repeated.
  offset_nanoseconds_.store(local_nanoseconds_of(now) - sources_.local_nanoseconds());
}

platform::Cycles PosixClock::next_clock_tick(platform::Cycles after) const {
  return platform::next_tick_after(after, start_time_of_day_, platform::clock_tick_cycles);
}

std::int64_t PosixClock::monotonic_nanoseconds_at(platform::Cycles cycle) const {
  // Adding the start makes the span an absolute reading of the monotonic source, undoing the
  // subtraction in cycles().
  return start_monotonic_ + nanoseconds_in_cycles(cycle);
}

}  // namespace machines::real::posix
