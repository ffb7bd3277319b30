/*
 * Drives the clock with time sources moved by hand, so that results can be checked to the
 * nanosecond without waiting. The tests that read a clock build it on those sources, move them,
 * and compare the cycles, local time, tick or wake time it gives. The two conversion tests need no
 * clock: they pin down the rounding of the free functions that the other tests use for their
 * expected values.
 */
#include "machines/real/posix/posix_clock.h"

#include <gtest/gtest.h>

namespace machines::real::posix {
namespace {

// Clocks that move only when the test says.
struct FakeClocks {
  // Starts away from zero, so that a clock which forgot to subtract its starting reading would
  // fail.
  std::int64_t monotonic = 7 * nanoseconds_per_second;
  std::int64_t local = 0;
  // Both functions hold a pointer to this object and read it at each call, so it must stay in
  // place and outlive the clock built on it.
  ClockSources sources() {
    return {[this] { return monotonic; }, [this] { return local; }};
  }
  void advance(std::int64_t nanoseconds) {
    monotonic += nanoseconds;
    local += nanoseconds;
  }
};

TEST(PosixClock, CyclesCountFromTheStartAtTheTimersRate) {
  FakeClocks clocks;
  PosixClock clock(clocks.sources());
  EXPECT_EQ(clock.cycles(), 0);
  clocks.advance(nanoseconds_per_second);
  EXPECT_EQ(clock.cycles(), platform::cycles_per_second);
  clocks.advance(838);  // not quite one more cycle (838.1 ns)
  EXPECT_EQ(clock.cycles(), platform::cycles_per_second);
  clocks.advance(1);
  EXPECT_EQ(clock.cycles(), platform::cycles_per_second + 1);
}

TEST(PosixClock, CycleTimesConvertBothWays) {
  for (platform::Cycles cycle :
       {platform::Cycles{0}, platform::Cycles{1}, platform::Cycles{2047}, platform::Cycles{65536},
        platform::cycles_per_second - 1, platform::cycles_per_second,
        platform::Cycles{86'400} * platform::cycles_per_second + 12345}) {
    // The conversion has to round up: at 838.1 ns a cycle, 838 ns hold no whole cycle and 839 hold
    // one, so cycle 1 converts to 839.
    const std::int64_t nanoseconds = nanoseconds_in_cycles(cycle);
    // The first nanosecond at which the cycle count has reached `cycle`.
    EXPECT_EQ(cycles_in_nanoseconds(nanoseconds), cycle) << cycle;
    if (cycle > 0) {
      EXPECT_EQ(cycles_in_nanoseconds(nanoseconds - 1), cycle - 1) << cycle;
    }
  }
}

TEST(PosixClock, ClockReadingsConvertBothWays) {
  const platform::LocalTime readings[] = {
      {1980, 1, 1, 0, 0, 0, 0},
      {2000, 2, 29, 12, 34, 56, 78},
      {2026, 12, 31, 23, 59, 59, 99},
      {1969, 12, 31, 23, 0, 0, 50},
  };
  for (const platform::LocalTime& reading : readings) {
    EXPECT_EQ(local_time_of(local_nanoseconds_of(reading)), reading);
    // Less than a hundredth more reads the same.
    EXPECT_EQ(local_time_of(local_nanoseconds_of(reading) + 9'999'999), reading);
  }
  // One hundredth is 10,000,000 ns, and this one carries through every field into the new year.
  EXPECT_EQ(local_time_of(local_nanoseconds_of({2026, 12, 31, 23, 59, 59, 99}) + 10'000'000),
            (platform::LocalTime{2027, 1, 1, 0, 0, 0, 0}));
}

TEST(PosixClock, SettingTheTimeMovesOnlyWhatTheProgramReads) {
  FakeClocks clocks;
  clocks.local = local_nanoseconds_of({2026, 12, 20, 10, 0, 0, 0});
  PosixClock clock(clocks.sources());
  EXPECT_EQ(clock.local_now(), (platform::LocalTime{2026, 12, 20, 10, 0, 0, 0}));

  clocks.advance(nanoseconds_per_second / 2);
  const std::int64_t system_reading = clocks.local;
  clock.set_local_time({1990, 7, 1, 12, 0, 0, 0});
  EXPECT_EQ(clocks.local, system_reading);
  EXPECT_EQ(clock.local_now(), (platform::LocalTime{1990, 7, 1, 12, 0, 0, 0}));
  const platform::Cycles cycles_before = clock.cycles();

  // The set clock runs on with the system's.
  clocks.advance(2 * nanoseconds_per_second + 250'000'000);
  EXPECT_EQ(clock.local_now(), (platform::LocalTime{1990, 7, 1, 12, 0, 2, 25}));
  // Both counts are rounded down, so their difference can come out one higher than the count for
  // the time between; other amounts in the two advances above may need that allowed for.
  EXPECT_EQ(clock.cycles() - cycles_before, cycles_in_nanoseconds(2'250'000'000));

  // Setting it again replaces the offset rather than adding to it.
  clock.set_local_time({2026, 12, 24, 23, 59, 59, 0});
  clocks.advance(nanoseconds_per_second);
  EXPECT_EQ(clock.local_now(), (platform::LocalTime{2026, 12, 25, 0, 0, 0, 0}));
}

TEST(PosixClock, ClockTicksLieOnTheGridFromLocalMidnight) {
  struct Case {
    const char* name;
    platform::LocalTime start;
    std::int64_t extra_nanoseconds;
  };
  const Case cases[] = {
      {"midnight", {2026, 12, 20, 0, 0, 0, 0}, 0},
      {"a thousand cycles after midnight", {2026, 12, 20, 0, 0, 0, 0}, nanoseconds_in_cycles(1000)},
      {"ten o'clock", {2026, 12, 20, 10, 0, 0, 0}, 0},
      {"just before midnight", {2026, 12, 20, 23, 59, 59, 99}, 0},
  };
  for (const Case& test : cases) {
    FakeClocks clocks;
    clocks.local = local_nanoseconds_of(test.start) + test.extra_nanoseconds;
    PosixClock clock(clocks.sources());
    const platform::Cycles since_midnight =
        cycles_in_nanoseconds(clocks.local % nanoseconds_per_day);
    // The tick grid, in the machine's cycles: every multiple of 65,536 from midnight.
    const platform::Cycles first_tick =
        platform::clock_tick_cycles - since_midnight % platform::clock_tick_cycles;
    // A tick is strictly after the cycle asked about. Started at midnight, cycle 0 lies on the
    // grid itself and the first tick is 65,536; started a thousand cycles later it is 64,536.
    EXPECT_EQ(clock.next_clock_tick(0), first_tick) << test.name;
    EXPECT_EQ(clock.next_clock_tick(first_tick - 1), first_tick) << test.name;
    EXPECT_EQ(clock.next_clock_tick(first_tick), first_tick + platform::clock_tick_cycles)
        << test.name;
    // Some four seconds on, the last case has passed the next midnight, yet its ticks still count
    // from the midnight before the start.
    EXPECT_EQ((clock.next_clock_tick(5'000'000) + since_midnight) % platform::clock_tick_cycles, 0)
        << test.name;
  }
}

TEST(PosixClock, WakeTimesLieOnTheMonotonicClock) {
  FakeClocks clocks;
  PosixClock clock(clocks.sources());
  const std::int64_t start = clocks.monotonic;
  EXPECT_EQ(clock.monotonic_nanoseconds_at(0), start);
  // Sleeping until the wake time must be enough: rounded down, it would leave the count at 65,535.
  clocks.monotonic = clock.monotonic_nanoseconds_at(65536);
  EXPECT_EQ(clock.cycles(), 65536);
}

}  // namespace
}  // namespace machines::real::posix
