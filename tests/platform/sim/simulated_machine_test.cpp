/*
 * Checks the simulated machine, whose time is virtual: it moves on when the program waits, so the
 * tests can demand exact cycle counts. Waiting carries the clock, the ticks and the scripted keys
 * forward and ends at whichever event comes first. Further tests hold it to the rules for touching
 * the speaker, and check its record of frames and its memory limit.
 */
#include "platform/sim/simulated_machine.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/assertion.h"

namespace platform::sim {
namespace {

SimConfig at(LocalTime start) {
  SimConfig config;
  config.start = start;
  return config;
}

// One second from the last second of the year carries through every field up to the year, while
// the final field keeps its 50.
TEST(SimulatedMachine, ClockReadsTheStartAndRunsOnWithVirtualTime) {
  SimulatedMachine machine(at({2026, 12, 31, 23, 59, 59, 50}));
  EXPECT_EQ(machine.local_now(), (LocalTime{2026, 12, 31, 23, 59, 59, 50}));
  machine.wait(cycles_per_second);  // one virtual second, nothing else happening
  EXPECT_EQ(machine.cycles(), cycles_per_second);
  EXPECT_EQ(machine.local_now(), (LocalTime{2027, 1, 1, 0, 0, 0, 50}));
}

// Setting the clock leaves the cycle count alone. The wait still runs from cycle 0 to two seconds,
// and the clock goes from 10:00:00 to 10:00:02.
TEST(SimulatedMachine, SettingTheClockKeepsItRunning) {
  SimulatedMachine machine(at({1980, 1, 1, 0, 0, 10, 0}));
  machine.set_local_time({2026, 12, 20, 10, 0, 0, 0});
  EXPECT_EQ(machine.local_now(), (LocalTime{2026, 12, 20, 10, 0, 0, 0}));
  machine.wait(2 * cycles_per_second);
  EXPECT_EQ(machine.local_now(), (LocalTime{2026, 12, 20, 10, 0, 2, 0}));
}

// The answer is strictly later than the cycle asked about: 65536 is itself a tick, yet it gives
// 131072. Only from -1 is the tick at 0 still to come.
TEST(SimulatedMachine, ClockTicksFallEvery65536CyclesFromMidnight) {
  SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
  EXPECT_EQ(machine.next_clock_tick(0), 65536);
  EXPECT_EQ(machine.next_clock_tick(65536), 2 * 65536);
  EXPECT_EQ(machine.next_clock_tick(-1), 0);
}

// Two ticks return false and pass unnoticed by the waiter; the third returns true, and the wait
// ends at exactly three tick lengths.
TEST(SimulatedMachine, FastTicksRunTheHandlerUntilItAsksToWake) {
  SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
  int ticks = 0;
  machine.start_ticks([&] { return ++ticks == 3; });
  EXPECT_EQ(machine.wait(no_deadline), WaitEnd::tick);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(machine.cycles(), 3 * fast_tick_cycles);
  // A handler that stops the ticks itself ends them.
  machine.start_ticks([&] {
    // The handler returns false, so although the ticks have stopped the wait must go on to its
    // deadline.
    machine.stop_ticks();
    return false;
  });
  EXPECT_EQ(machine.wait(10 * fast_tick_cycles), WaitEnd::deadline);
  EXPECT_FALSE(machine.ticks_running());
}

// The tick of the real machine runs beside the program, so the speaker may be touched only from
// the tick handler or with the tick held off; the simulated machine holds every run to that.
TEST(SimulatedMachine, TheSpeakerIsTouchedOnlyFromTheTickOrWithTheTickHeldOff) {
  using Touch = std::function<void(Machine&)>;
  const Touch touches[] = {
      [](Machine& m) { m.sound(1, 10, 2711); },
      [](Machine& m) { m.speaker(SpeakerEvent::start); },
      [](Machine& m) { m.speaker(SpeakerEvent::cut); },
  };
  for (const Touch& touch : touches) {
    SimulatedMachine machine(at({2026, 12, 20, 0, 0, 0, 0}));
    EXPECT_THROW(touch(machine), AssertionFailure);
    {
      // Guards may nest, and the speaker may be touched while both are in force.
      TickGuard hold(machine);
      TickGuard nested(machine);
      touch(machine);
    }
    // With both guards gone the rule applies again.
    EXPECT_THROW(touch(machine), AssertionFailure);
    machine.start_ticks([&] {
      touch(machine);
      return true;
    });
    EXPECT_EQ(machine.wait(no_deadline), WaitEnd::tick);
    machine.stop_ticks();
    // Once the handler has returned, the program's own thread is back under the rule.
    EXPECT_THROW(touch(machine), AssertionFailure);
    // Only the touch under the guards and the one from the handler are recorded; the refused ones
    // leave no trace.
    EXPECT_EQ(machine.tones().size(), 2u);
  }
}

// Holds and releases must pair up: a release fails both before the first hold and after the last
// one has been undone.
TEST(SimulatedMachine, ReleasingATickThatIsNotHeldFailsAnAssertion) {
  SimulatedMachine machine(SimConfig{});
  EXPECT_THROW(machine.release_ticks(), AssertionFailure);
  machine.hold_ticks();
  machine.release_ticks();
  EXPECT_THROW(machine.release_ticks(), AssertionFailure);
}

// Keys arrive on clock ticks, so the first comes less than one tick after its due time of one
// second, and the next exactly one tick later.
TEST(SimulatedMachine, ScriptedKeysArriveOnePerClockTick) {
  SimConfig config = at({2026, 12, 20, 0, 0, 0, 0});
  config.keys.push_back({1.0, *parse_key_script("ab")});
  SimulatedMachine machine(config);
  EXPECT_EQ(machine.wait(no_deadline), WaitEnd::key_press);
  Cycles first = machine.cycles();
  EXPECT_GE(first, cycles_per_second);
  EXPECT_LT(first, cycles_per_second + clock_tick_cycles);
  EXPECT_EQ(machine.keyboard().read_key(), 'a');
  EXPECT_EQ(machine.wait(no_deadline), WaitEnd::key_press);
  EXPECT_EQ(machine.cycles(), first + clock_tick_cycles);
  EXPECT_EQ(machine.keyboard().read_key(), 'b');
}

// The limit turns a wait that nothing would end into an exception, thrown with the time standing
// exactly at the limit.
TEST(SimulatedMachine, WaitingForWhatNeverComesTimesOut) {
  SimConfig config;
  config.max_seconds = 5;
  SimulatedMachine machine(config);
  EXPECT_THROW(machine.wait(no_deadline), Timeout);
  EXPECT_EQ(machine.cycles(), 5 * cycles_per_second);
}

// Presenting the same frame twice in a row records it once; the changed border makes the second
// record.
TEST(SimulatedMachine, RecordsDistinctFramesOnly) {
  SimulatedMachine machine(SimConfig{});
  TextFrame frame;
  machine.present(frame);
  machine.present(frame);
  frame.border = 3;
  machine.present(frame);
  EXPECT_EQ(machine.frames().size(), 2u);
}

// After 256 of 300 bytes only 44 are left, so the second request is refused. Giving the first back
// makes room again, which shows that the refusal took nothing.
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
}  // namespace platform::sim
