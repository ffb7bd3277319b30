#include "music/tone_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "machines/sim/simulated_machine.h"
#include "music_test_support.h"

namespace music {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using machines::sim::ToneEvent;
using Event = ToneEvent::Kind;

constexpr platform::Cycles tick = platform::fast_tick_cycles;

// Starting at midnight puts the fast ticks on whole multiples of 2048 cycles from cycle 0.
SimConfig at_midnight() {
  SimConfig config;
  config.start = {2026, 12, 20, 0, 0, 0, 0};
  config.max_seconds = 60;
  return config;
}

void run_until_silent(SimulatedMachine& machine) {
  while (machine.ticks_running()) machine.wait(platform::no_deadline);
}

// Lets exactly one fast tick pass on a machine started at midnight, as the tick itself: whether
// the handler asked the waiter to look again.
bool one_tick_wakes(SimulatedMachine& machine) {
  return machine.wait(machine.cycles() + tick) == platform::WaitEnd::tick;
}

TEST(ToneValues, UnitsBecomeOneAndAHalfTicks) {
  struct Case {
    std::uint16_t units;
    std::uint16_t ticks;
  };
  const Case cases[] = {{1, 1},         {2, 3},         {3, 4},        {200, 300}, {175, 262},
                        {25, 37},       {57, 85},       {8, 12},       {116, 174}, {16, 24},
                        {43690, 65535}, {43691, 65535}, {65535, 65535}};
  for (const Case& c : cases) EXPECT_EQ(ticks_for_units(c.units), c.ticks) << c.units;
}

TEST(ToneValues, FrequenciesBecomeDivisors) {
  struct Case {
    std::uint16_t hz;
    std::uint16_t divisor;
  };
  const Case cases[] = {{0, 18},     {37, 32248}, {440, 2711}, {1760, 677},
                        {523, 2281}, {392, 3043}, {65535, 18}};
  for (const Case& c : cases) EXPECT_EQ(divisor_for_frequency(c.hz), c.divisor) << c.hz;
}

TEST(ToneValues, PitchesBelow37HertzAreIllegal) {
  for (std::uint16_t hz : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{36}}) {
    EXPECT_EQ(testing::failure_of([&] { divisor_for_frequency(hz); }),
              std::optional<std::uint16_t>(5))
        << hz;
  }
}

class TonePlayerTest : public ::testing::Test {
 protected:
  SimulatedMachine machine{at_midnight()};
  TonePlayer player{machine};
};

TEST_F(TonePlayerTest, EnqueueConvertsAndCountsNotes) {
  EXPECT_EQ(player.enqueue_tone(sounds, 440, 200), EnqueueAnswer::accepted);
  EXPECT_EQ(player.enqueue_tone(silent, 440, 25),
            EnqueueAnswer::accepted);  // a remainder is silent
  EXPECT_EQ(player.enqueue_tone(silent, 20, 25),
            EnqueueAnswer::accepted);  // whatever pitch it names
  EXPECT_EQ(player.enqueue_tone(sounds, 0, 8), EnqueueAnswer::accepted);
  ASSERT_EQ(player.queue().size(), 4u);
  EXPECT_EQ(player.queue().at(0), (ToneEntry{sounds, 300, 2711}));
  EXPECT_EQ(player.queue().at(1), (ToneEntry{silent, 37, 18}));
  EXPECT_EQ(player.queue().at(2), (ToneEntry{silent, 37, 18}));
  EXPECT_EQ(player.queue().at(3), (ToneEntry{sounds, 12, 18}));
  EXPECT_EQ(player.state().notes_waiting, 2);
  EXPECT_TRUE(machine.tones().empty());  // nothing sounds before the player starts
}

TEST_F(TonePlayerTest, IllegalPitchIsNotQueued) {
  EXPECT_EQ(testing::failure_of([&] { player.enqueue_tone(sounds, 36, 10); }),
            std::optional<std::uint16_t>(5));
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(player.state().notes_waiting, 0);
}

TEST_F(TonePlayerTest, QueueTakes38EntriesAndRoomComesWithTheTick) {
  for (int n = 0; n < 38; ++n) {
    ASSERT_EQ(player.enqueue_tone(sounds, 440, 10), EnqueueAnswer::accepted) << n;
  }
  EXPECT_EQ(player.enqueue_tone(sounds, 440, 10), EnqueueAnswer::full);
  EXPECT_EQ(player.state().notes_waiting, 38);
  player.start_tones();
  machine.wait(platform::no_deadline);  // the first tick takes the first entry
  EXPECT_EQ(player.queue().size(), 37u);
  EXPECT_EQ(player.enqueue_tone(sounds, 440, 10), EnqueueAnswer::accepted);
  EXPECT_EQ(player.enqueue_tone(sounds, 440, 10), EnqueueAnswer::full);
}

TEST_F(TonePlayerTest, EntriesSoundTheirTicksBackToBackThenThePlayerStopsItself) {
  player.enqueue_tone(sounds, 440, 2);   // 3 ticks
  player.enqueue_tone(silent, 0, 1);     // 1 tick
  player.enqueue_tone(sounds, 1760, 5);  // 7 ticks
  player.start_tones();
  player.start_tones();  // already running: nothing changes
  run_until_silent(machine);
  const std::vector<ToneEvent> expected = {
      {0, Event::start, silent, 0, 0},        {1 * tick, Event::tone, sounds, 3, 2711},
      {4 * tick, Event::tone, silent, 1, 18}, {5 * tick, Event::tone, sounds, 7, 677},
      {12 * tick, Event::end, silent, 0, 0},
  };
  EXPECT_EQ(machine.tones(), expected);
  EXPECT_FALSE(player.state().running);
  EXPECT_FALSE(machine.ticks_running());
}

TEST_F(TonePlayerTest, TickWakesTheWaiterOnlyWhenSomethingChanged) {
  player.enqueue_tone(sounds, 440, 2);  // 3 ticks
  player.start_tones();
  const bool expected[] = {
      true,   // the entry starts, making room
      false,  // 3 -> 2 ticks left: a plain countdown
      true,   // 2 -> 1: the music is down to its last tick
      true,   // the queue is dry: the player stops
  };
  for (bool wakes : expected) EXPECT_EQ(one_tick_wakes(machine), wakes);
  EXPECT_FALSE(machine.ticks_running());
  // A tick that comes after the player stopped is ignored.
  EXPECT_FALSE(player.tone_tick());
}

// The ticks after which tones_busy() answered false are counted, so that a caller who looks only
// after several ticks ran at once still learns that the music came down to its last note.
TEST_F(TonePlayerTest, TicksThatComeDownToTheLastNoteAreCounted) {
  player.enqueue_tone(sounds, 440, 2);  // 3 ticks
  player.enqueue_tone(sounds, 880, 1);  // 1 tick
  player.start_tones();
  const bool come_down[] = {
      false,  // the first entry starts; the second waits
      false,  // 3 -> 2 ticks left
      true,   // 2 -> 1 with one note waiting: play may return
      true,   // the last entry starts, and has its one tick
      true,   // the queue is dry: the player stops
  };
  for (bool expected : come_down) {
    const std::uint32_t before = player.state().ticks_come_down;
    one_tick_wakes(machine);
    EXPECT_EQ(player.state().ticks_come_down != before, expected);
    EXPECT_EQ(player.tones_busy(), !expected);
  }
}

// The ticks after one that only count the entry down, leaving it two or more to go, are quiet: a
// machine may run them late, all together, since tones_busy() cannot tell them apart.
TEST_F(TonePlayerTest, TicksThatOnlyCountDownAreAnnouncedQuiet) {
  player.enqueue_tone(sounds, 440, 4);  // 6 ticks
  player.start_tones();
  struct Tick {
    bool wake;
    std::uint16_t quiet_ticks;
  };
  const Tick expected[] = {
      {true, 4},   // the entry starts: the next four ticks leave it 5, 4, 3 and 2 to go
      {false, 3},  // 6 -> 5
      {false, 2},  // 5 -> 4
      {false, 1},  // 4 -> 3
      {false, 0},  // 3 -> 2: the tick after this one matters
      {true, 0},   // 2 -> 1: the music is down to its last tick
      {true, 0},   // the queue is dry: the player stops
  };
  for (const Tick& step : expected) {
    const platform::TickGuard held(machine);  // as the tick itself runs
    const platform::TickAnswer answer = player.tone_tick();
    EXPECT_EQ(answer.wake, step.wake);
    EXPECT_EQ(answer.quiet_ticks, step.quiet_ticks);
  }
  EXPECT_FALSE(machine.ticks_running());
}

TEST_F(TonePlayerTest, StopToneCutsOffWhatIsQueuedAndSounding) {
  player.enqueue_tone(sounds, 440, 200);
  player.enqueue_tone(silent, 0, 25);
  player.start_tones();
  machine.wait(platform::no_deadline);
  player.stop_tones();
  EXPECT_EQ(machine.tones().back(), (ToneEvent{tick, Event::cut, silent, 0, 0}));
  EXPECT_FALSE(machine.ticks_running());
  EXPECT_TRUE(player.queue().empty());
  EXPECT_EQ(player.state().ticks_left, 0);
  EXPECT_EQ(player.state().notes_waiting, 0);
  EXPECT_FALSE(player.tones_busy());
  const std::size_t events = machine.tones().size();
  player.stop_tones();  // stopping a stopped player leaves no trace
  EXPECT_EQ(machine.tones().size(), events);
}

// Started on an empty queue and stopped before its first tick, the player had nothing to cut off:
// the trace says it ended, as it would have at that tick by itself.
TEST_F(TonePlayerTest, StoppingAPlayerThatHasNothingCutsNothingOff) {
  player.start_tones();
  player.stop_tones();
  EXPECT_EQ(machine.tones(), (std::vector<ToneEvent>{{0, Event::start, silent, 0, 0},
                                                     {0, Event::end, silent, 0, 0}}));
  EXPECT_FALSE(machine.ticks_running());
}

TEST_F(TonePlayerTest, StopBeforeStartDropsTheQueue) {
  player.enqueue_tone(sounds, 440, 200);
  player.enqueue_tone(sounds, 440, 200);
  EXPECT_TRUE(player.tones_busy());
  player.stop_tones();
  EXPECT_TRUE(player.queue().empty());
  EXPECT_FALSE(player.tones_busy());
  EXPECT_TRUE(machine.tones().empty());
}

TEST(TonePlayer, BusyWhileEitherCounterHoldsABitAboveTheLowest) {
  struct Case {
    std::vector<std::uint16_t> entry_units;  // each a sounding entry
    int ticks;                               // ticks run after the start
    int notes_waiting;
    int ticks_left;
    bool busy;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, false},       {{1}, 0, 1, 0, false},         {{1, 1}, 0, 2, 0, true},
      {{2}, 1, 0, 3, true},       {{2}, 2, 0, 2, true},          {{2}, 3, 0, 1, false},
      {{2, 1}, 2, 1, 2, true},    {{2, 1}, 3, 1, 1, false},  // where a foreground play returns
      {{1, 1, 1}, 1, 2, 1, true}, {{1, 1, 1, 1}, 1, 3, 1, true},
  };
  for (const Case& c : cases) {
    SimulatedMachine machine(at_midnight());
    TonePlayer player(machine);
    for (std::uint16_t units : c.entry_units) player.enqueue_tone(sounds, 440, units);
    player.start_tones();
    for (int n = 0; n < c.ticks; ++n) one_tick_wakes(machine);
    EXPECT_EQ(player.state().notes_waiting, c.notes_waiting) << c.entry_units.size();
    EXPECT_EQ(player.state().ticks_left, c.ticks_left) << c.entry_units.size();
    EXPECT_EQ(player.tones_busy(), c.busy)
        << c.entry_units.size() << " entries, " << c.ticks << " ticks";
  }
}

TEST(TonePlayer, GoingAwayStopsTheTick) {
  SimulatedMachine machine(at_midnight());
  {
    TonePlayer player(machine);
    player.enqueue_tone(sounds, 440, 200);
    player.start_tones();
    EXPECT_TRUE(machine.ticks_running());
  }
  EXPECT_FALSE(machine.ticks_running());
}

}  // namespace
}  // namespace music
