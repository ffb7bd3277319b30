/*
 * Checks the clock against a simulated machine whose start time and key presses are scripted, so
 * the expected readings are exact. The first tests set a start time and compare the date, the time
 * and the seconds read through a Clock. The pause tests let a Clock run the machine's cycle count
 * forward, then look at that count and at the keyboard to learn what ended the pause. Looped cases
 * build a fresh machine each time, so no reading depends on the case before it.
 */
#include "host/clock.h"

#include <gtest/gtest.h>

#include "machines/sim/simulated_machine.h"

namespace host {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using platform::LocalTime;

SimulatedMachine machine_at(LocalTime start, std::vector<machines::sim::KeyScript> keys = {}) {
  SimConfig config;
  config.start = start;
  config.keys = std::move(keys);
  return SimulatedMachine(config);
}

TEST(Clock, DateString) {
  const std::pair<LocalTime, std::string> cases[] = {
      {{1994, 3, 9}, "03-09-1994"},
      {{2000, 1, 1}, "01-01-2000"},
      {{1990, 7, 1}, "07-01-1990"},
      {{2003, 12, 25}, "12-25-2003"},
  };
  for (const auto& [time, text] : cases) {
    SimulatedMachine machine = machine_at(time);
    EXPECT_EQ(Clock(machine).date_string(), text);
  }
}

// Hundredths round half up and the carry runs through minutes and hours: 49 is dropped, 50 adds a
// second, and 23:59:59.50 wraps to 00:00:00.
TEST(Clock, TimeStringRoundsToTheSecond) {
  const std::pair<LocalTime, std::string> cases[] = {
      {{2026, 1, 1, 13, 5, 9, 49}, "13:05:09"},  {{2026, 1, 1, 13, 5, 9, 50}, "13:05:10"},
      {{2026, 1, 1, 0, 59, 59, 75}, "01:00:00"}, {{2026, 1, 1, 0, 0, 54, 49}, "00:00:54"},
      {{2026, 1, 1, 0, 0, 54, 50}, "00:00:55"},  {{2026, 1, 1, 23, 59, 59, 50}, "00:00:00"},
  };
  for (const auto& [time, text] : cases) {
    SimulatedMachine machine = machine_at(time);
    EXPECT_EQ(Clock(machine).time_string(), text);
  }
  // The date is a reading of its own: rounding the time does not advance it.
  SimulatedMachine machine = machine_at({2026, 12, 31, 23, 59, 59, 50});
  EXPECT_EQ(Clock(machine).date_string(), "12-31-2026");
}

// Above 65,536 a float moves in steps of 1/128, so 86,399.99 becomes 86,399.9921875, the nearest
// step, and can be compared exactly.
TEST(Clock, SecondsSinceMidnightInSinglePrecision) {
  const std::pair<LocalTime, float> cases[] = {
      {{2026, 1, 1, 0, 0, 0, 0}, 0.0f},
      {{2026, 1, 1, 12, 0, 0, 0}, 43'200.0f},
      {{2026, 1, 1, 10, 0, 0, 50}, 36'000.5f},
      {{2026, 1, 1, 23, 59, 59, 99}, 86'399.9921875f},
  };
  for (const auto& [time, seconds] : cases) {
    SimulatedMachine machine = machine_at(time);
    EXPECT_EQ(Clock(machine).seconds_since_midnight(), seconds);
  }
}

// The limit is 18.2 ticks a second, rounded to the nearest tick: 3 s make 54.6, so 55. A result of
// 0 stands for no limit.
TEST(Clock, PauseLimitInClockTicks) {
  const std::pair<int, int> cases[] = {{1, 18},      {2, 36},     {3, 55},
                                       {4, 73},      {5, 91},     {10, 182},
                                       {0, 0},       {-1, 0},     {131'071, 18 * 131'071 + 26'214},
                                       {131'072, 0}, {200'000, 0}};
  for (auto [seconds, ticks] : cases) EXPECT_EQ(pause_limit_ticks(seconds), ticks) << seconds;
}

TEST(Clock, PauseEndsOnTheEighteenthClockTickAfterTheStart) {
  SimulatedMachine machine = machine_at({2026, 12, 20, 0, 0, 0, 0});
  machine.wait(1000);  // start between two clock ticks
  Clock(machine).pause(1);
  // Tick boundaries are counted, not elapsed time: begun at cycle 1000, the pause ends 1000 cycles
  // short of 18 full ticks.
  EXPECT_EQ(machine.cycles(), 18 * platform::clock_tick_cycles);
}

TEST(Clock, KeyPressEndsThePauseAndStaysInTheBuffer) {
  SimulatedMachine machine =
      machine_at({2026, 12, 20, 0, 0, 0, 0}, {{0.2, *machines::sim::parse_key_script("7")}});
  Clock(machine).pause(1);
  // Eighteen ticks last about 0.99 s, so a press at 0.2 s must stop the count between these two
  // bounds.
  EXPECT_LT(machine.cycles(), 18 * platform::clock_tick_cycles);
  EXPECT_GE(machine.cycles(), static_cast<platform::Cycles>(0.2 * platform::cycles_per_second));
  EXPECT_EQ(machine.keyboard().read_key(), '7');
}

TEST(Clock, PressWithoutCharacterAlsoEndsThePause) {
  SimulatedMachine machine =
      machine_at({2026, 12, 20, 0, 0, 0, 0}, {{0.2, *machines::sim::parse_key_script("{shift}")}});
  Clock(machine).pause(1);
  EXPECT_LT(machine.cycles(), 18 * platform::clock_tick_cycles);
  // The buffer stays empty, so the pause has to watch for presses and not for a waiting character.
  EXPECT_FALSE(machine.keyboard().has_key());
}

TEST(Clock, KeyAlreadyWaitingDoesNotEndThePause) {
  SimulatedMachine machine = machine_at({2026, 12, 20, 0, 0, 0, 0});
  machine.keyboard().press('x');
  Clock(machine).pause(1);
  EXPECT_EQ(machine.cycles(), 18 * platform::clock_tick_cycles);
  EXPECT_EQ(machine.keyboard().read_key(), 'x');
}

TEST(Clock, PauseWithoutLimitWaitsForAKey) {
  // These values all give a limit of 0 ticks, which leaves the key scripted at 100 s as the only
  // way out.
  for (int seconds : {0, 200'000, -5}) {
    SimulatedMachine machine =
        machine_at({2026, 12, 20, 0, 0, 0, 0}, {{100.0, *machines::sim::parse_key_script("k")}});
    Clock(machine).pause(seconds);
    EXPECT_GE(machine.virtual_seconds(), 100.0) << seconds;
    EXPECT_LT(machine.virtual_seconds(), 100.1) << seconds;
  }
}

}  // namespace
}  // namespace host
