#include "devices/sound/sample_clock.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "devices/sound/tick_times.h"

namespace devices::sound {
namespace {

constexpr int rates[] = {48'000, 44'100, 22'050, 96'000, 8'000};
constexpr platform::Cycles hour = 3'600 * platform::cycles_per_second;

// The same quantities with 128-bit products, a computation independent of the clock's own.
using Wide = __int128;
Wide whole_samples(platform::Cycles cycle, int rate) {
  return Wide{cycle} * rate / platform::cycles_per_second;
}

TEST(SampleClock, EveryTickOfAnHourFallsWhereStepwiseCountingPutsIt) {
  // Counting the ticks one by one, carrying the remainder exactly, must agree with the position
  // of each tick computed directly, for every tick of an hour: nothing drifts.
  for (int rate : rates) {
    const SampleClock clock(rate);
    const std::int64_t step = platform::fast_tick_cycles * rate;
    SamplePosition counted{0, 0};
    std::int64_t mismatches = 0;
    for (std::int64_t tick = 0; tick_cycle(tick) <= hour; ++tick) {
      if (clock.position_of(tick_cycle(tick)) != counted) ++mismatches;
      counted.remainder += step % platform::cycles_per_second;
      counted.whole +=
          step / platform::cycles_per_second + counted.remainder / platform::cycles_per_second;
      counted.remainder %= platform::cycles_per_second;
    }
    EXPECT_EQ(mismatches, 0) << rate;
  }
}

TEST(SampleClock, AnHourIsAWholeNumberOfSamples) {
  for (int rate : rates) {
    const SampleClock clock(rate);
    EXPECT_EQ(clock.position_of(hour), (SamplePosition{3'600LL * rate, 0})) << rate;
    // Samples 0 to 3,600 * rate lie at or before the hour's last instant, and they are complete
    // exactly when the clock reaches it.
    EXPECT_EQ(clock.samples_complete_at(hour), 3'600LL * rate + 1) << rate;
    EXPECT_EQ(clock.cycles_needed_for(3'600LL * rate + 1), hour) << rate;
  }
}

TEST(SampleClock, SamplesCompleteAtACycleAreThoseAtOrBeforeIt) {
  std::mt19937_64 random(5);
  // Up to a century of cycles, where a plain 64-bit product would overflow.
  std::uniform_int_distribution<platform::Cycles> any_cycle(
      0, platform::Cycles{100} * 365 * 86'400 * platform::cycles_per_second);
  for (int rate : rates) {
    const SampleClock clock(rate);
    for (int i = 0; i < 10'000; ++i) {
      const platform::Cycles cycle = i < 100 ? i : any_cycle(random);
      const std::int64_t complete = clock.samples_complete_at(cycle);
      // The last complete sample is at or before the cycle; the next one is after it.
      ASSERT_LE(Wide{complete - 1} * platform::cycles_per_second, Wide{cycle} * rate) << cycle;
      ASSERT_GT(Wide{complete} * platform::cycles_per_second, Wide{cycle} * rate) << cycle;
      ASSERT_EQ(Wide{clock.position_of(cycle).whole}, whole_samples(cycle, rate)) << cycle;
    }
  }
}

TEST(SampleClock, CyclesNeededAreTheFewestThatCompleteTheSamples) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> any_count(2, 100LL * 365 * 86'400 * 96'000);
  for (int rate : rates) {
    const SampleClock clock(rate);
    EXPECT_EQ(clock.cycles_needed_for(0), 0);
    EXPECT_EQ(clock.cycles_needed_for(1), 0);  // sample 0 lies at cycle 0
    for (int i = 0; i < 10'000; ++i) {
      const std::int64_t count = i < 100 ? i + 2 : any_count(random);
      const platform::Cycles needed = clock.cycles_needed_for(count);
      ASSERT_GE(clock.samples_complete_at(needed), count) << count;
      ASSERT_LT(clock.samples_complete_at(needed - 1), count) << count;
    }
  }
}

TEST(TickTimes, TickDeadlinesAreExactWithoutDrift) {
  for (std::int64_t tick : {0LL, 1LL, 2LL, 582LL, 583LL, 2'097'386LL, 1'193'180LL, 1'000'000'000LL,
                            4'000'000'000'000LL}) {
    const Wide exact =
        Wide{tick} * platform::fast_tick_cycles * 1'000'000'000 / platform::cycles_per_second;
    EXPECT_EQ(Wide{tick_offset_nanoseconds(tick)}, exact) << tick;
  }
  // 1,193,180 ticks are exactly 2,048 seconds.
  EXPECT_EQ(tick_offset_nanoseconds(1'193'180), 2'048'000'000'000LL);
}

TEST(TickTimes, FirstTickAfterACycle) {
  const std::pair<platform::Cycles, std::int64_t> cases[] = {
      {0, 1}, {1, 1}, {2'047, 1}, {2'048, 2}, {2'049, 2}, {hour, 2'097'387}};
  for (const auto& [cycle, tick] : cases) {
    EXPECT_EQ(first_tick_after(cycle), tick) << cycle;
    EXPECT_GT(tick_cycle(first_tick_after(cycle)), cycle);
    EXPECT_LE(tick_cycle(first_tick_after(cycle) - 1), cycle);
  }
}

TEST(TickTimes, LastTickDueAtAMoment) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::int64_t> any_time(0, 10LL * 365 * 86'400 * 1'000'000'000);
  for (int i = 0; i < 10'000; ++i) {
    const std::int64_t nanoseconds = i < 2'000 ? i * 997 : any_time(random);
    const std::int64_t tick = last_tick_due(nanoseconds);
    ASSERT_LE(tick_offset_nanoseconds(tick), nanoseconds) << nanoseconds;
    ASSERT_GT(tick_offset_nanoseconds(tick + 1), nanoseconds) << nanoseconds;
  }
  EXPECT_EQ(last_tick_due(-5), 0);
}

}  // namespace
}  // namespace devices::sound
