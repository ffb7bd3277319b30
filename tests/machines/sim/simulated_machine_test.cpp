#include "machines/sim/simulated_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/assertion.h"

namespace machines::sim {
namespace {

SimConfig at(platform::LocalTime start) {
  SimConfig config;
  config.start = start;
  return config;
}

TEST(SimulatedMachine, ClockReadsTheStartAndRunsOnWithVirtualTime) {
  SimulatedMachine machine(at({2026, 12, 31, 23, 59, 59, 50}));
  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2026, 12, 31, 23, 59, 59, 50}));
  machine.wait(platform::cycles_per_second);  // one virtual second, nothing else happening
  EXPECT_EQ(machine.cycles(), platform::cycles_per_second);
  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2027, 1, 1, 0, 0, 0, 50}));
}

TEST(SimulatedMachine, SettingTheClockKeepsItRunning) {
  SimulatedMachine machine(at({1980, 1, 1, 0, 0, 10, 0}));
  machine.set_local_time({2026, 12, 20, 10, 0, 0, 0});
  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2026, 12, 20, 10, 0, 0, 0}));
  machine.wait(2 * platform::cycles_per_second);
  EXPECT_EQ(machine.local_now(), (platform::LocalTime{2026, 12, 20, 10, 0, 2, 0}));
}

TEST(SimulatedMachine, ClockTicksFallEvery65536CyclesFromMidnight) {
  SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
  EXPECT_EQ(machine.next_clock_tick(0), 65536);
  EXPECT_EQ(machine.next_clock_tick(65536), 2 * 65536);
  EXPECT_EQ(machine.next_clock_tick(-1), 0);
}

TEST(SimulatedMachine, FastTicksRunTheHandlerUntilItAsksToWake) {
  SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
  int ticks = 0;
  machine.start_ticks([&] { return ++ticks == 3; });
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::tick);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(machine.cycles(), 3 * platform::fast_tick_cycles);
  // A handler that stops the ticks itself ends them.
  machine.start_ticks([&] {
    machine.stop_ticks();
    return false;
  });
  EXPECT_EQ(machine.wait(10 * platform::fast_tick_cycles), platform::WaitEnd::deadline);
  EXPECT_FALSE(machine.ticks_running());
}

// The tick of the real machine runs beside the program, so the speaker may be touched only from
// the tick handler or with the tick held off; the simulated machine holds every run to that.
TEST(SimulatedMachine, TheSpeakerIsTouchedOnlyFromTheTickOrWithTheTickHeldOff) {
  using Touch = std::function<void(platform::Machine&)>;
  const Touch touches[] = {
      [](platform::Machine& m) { m.sound(platform::ToneKind::sounding, 10, 2711); },
      [](platform::Machine& m) { m.speaker(platform::SpeakerEvent::start); },
      [](platform::Machine& m) { m.speaker(platform::SpeakerEvent::cut); },
  };
  for (const Touch& touch : touches) {
    SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
    EXPECT_THROW(touch(machine), platform::AssertionFailure);
    {
      platform::TickGuard hold(machine);
      platform::TickGuard nested(machine);
      touch(machine);
    }
    EXPECT_THROW(touch(machine), platform::AssertionFailure);
    machine.start_ticks([&] {
      touch(machine);
      return true;
    });
    EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::tick);
    machine.stop_ticks();
    // Once the handler has returned, the program's own thread is back under the rule.
    EXPECT_THROW(touch(machine), platform::AssertionFailure);
    EXPECT_EQ(machine.tones().size(), 2u);
  }
}

TEST(SimulatedMachine, ReleasingATickThatIsNotHeldFailsAnAssertion) {
  SimulatedMachine machine(SimConfig{});
  EXPECT_THROW(machine.release_ticks(), platform::AssertionFailure);
  machine.hold_ticks();
  machine.release_ticks();
  EXPECT_THROW(machine.release_ticks(), platform::AssertionFailure);
}

TEST(SimulatedMachine, ScriptedKeysArriveOnePerClockTick) {
  SimConfig config = at({2026, 12, 20, 0, 0, 0, 0});
  config.keys.push_back({1.0, *parse_key_script("ab")});
  SimulatedMachine machine(config);
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  platform::Cycles first = machine.cycles();
  EXPECT_GE(first, platform::cycles_per_second);
  EXPECT_LT(first, platform::cycles_per_second + platform::clock_tick_cycles);
  EXPECT_EQ(machine.keyboard().read_key(), 'a');
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_EQ(machine.cycles(), first + platform::clock_tick_cycles);
  EXPECT_EQ(machine.keyboard().read_key(), 'b');
}

// Keys arrive on clock ticks, and every clock tick falls on a fast tick: the two meet at one
// cycle whenever a key is typed while the ticks run.
TEST(SimulatedMachine, AKeyOnATicksCycleLeavesTheTickItsTurn) {
  SimConfig config = at({2026, 12, 20, 0, 0, 0, 0});
  config.keys.push_back({0.0, *parse_key_script("xab")});  // at 0, 65,536 and 131,072
  SimulatedMachine machine(config);
  std::vector<platform::Cycles> ticks;
  machine.start_ticks([&] {
    ticks.push_back(machine.cycles());
    return false;
  });
  // The first key comes with the ticks' start, before any tick is due.
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_EQ(machine.cycles(), platform::clock_tick_cycles);
  // The tick of the key's cycle has run, before the key.
  ASSERT_EQ(ticks.size(), 32u);
  EXPECT_EQ(ticks.back(), platform::clock_tick_cycles);
  EXPECT_EQ(machine.wait(platform::no_deadline), platform::WaitEnd::key_press);
  EXPECT_EQ(machine.wait(3 * platform::clock_tick_cycles), platform::WaitEnd::deadline);
  // Every tick ran once, on its own cycle, none lost and none twice.
  ASSERT_EQ(ticks.size(), 96u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    ASSERT_EQ(ticks[i], static_cast<platform::Cycles>(i + 1) * platform::fast_tick_cycles) << i;
  }
}

TEST(SimulatedMachine, WaitingForWhatNeverComesTimesOut) {
  SimConfig config;
  config.max_seconds = 5;
  SimulatedMachine machine(config);
  EXPECT_THROW(machine.wait(platform::no_deadline), Timeout);
  EXPECT_EQ(machine.cycles(), 5 * platform::cycles_per_second);
}

TEST(SimulatedMachine, RecordsDistinctFramesOnly) {
  SimulatedMachine machine(SimConfig{});
  platform::TextFrame frame;
  machine.present(frame);
  machine.present(frame);
  frame.border = 3;
  machine.present(frame);
  EXPECT_EQ(machine.frames().size(), 2u);
}

TEST(SimulatedMachine, MemoryIsRefusedBeyondTheLimit) {
  SimConfig config;
  config.memory_bytes = 300;
  SimulatedMachine machine(config);
  EXPECT_TRUE(machine.acquire_memory(256));
  EXPECT_FALSE(machine.acquire_memory(256));
  machine.release_memory(256);
  EXPECT_TRUE(machine.acquire_memory(256));
}

}  // namespace
}  // namespace machines::sim
