/*
 * Plays note texts on a simulated machine and checks, to the cycle, the tone events it records and
 * the moment play returns. A text becomes queue entries, here a sounding one and a silent
 * remainder for a note, and the player takes them off on the machine's ticks. A test usually calls
 * play, reads the cycle count before anything else can move the clock, then waits until the ticks
 * stop and looks at the whole trace. The queue area has to be acquired before playing; the fixture
 * does so, while tests that need another configuration, or the area not yet taken, build their own
 * machine.
 */
#include "music/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machines/sim/simulated_machine.h"
#include "music_test_support.h"

namespace music {
namespace {

using machines::sim::KeyScript;
using machines::sim::ScriptedKey;
using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using machines::sim::ToneEvent;
using Event = ToneEvent::Kind;

constexpr platform::Cycles tick = platform::fast_tick_cycles;
// The quotient is about 1139.6, and the fraction is dropped, not rounded up.
constexpr std::uint16_t c4_divisor = 1139;  // 1,193,180 / 1047 Hz

// A fixed date and time makes every cycle count repeatable. Tests that need less memory or
// scripted keys alter their own copy before building the machine.
SimConfig at_midnight() {
  SimConfig config;
  config.start = {2026, 12, 20, 0, 0, 0, 0};
  config.max_seconds = 120;
  return config;
}

// Drops the start, end and cut events and keeps both sounding and silent entries, so a note
// normally counts twice in the result.
std::vector<ToneEvent> sounded(const std::vector<ToneEvent>& events) {
  std::vector<ToneEvent> tones;
  for (const ToneEvent& event : events) {
    if (event.event == Event::tone) tones.push_back(event);
  }
  return tones;
}

std::size_t count_of(const std::vector<ToneEvent>& events, Event kind) {
  std::size_t count = 0;
  for (const ToneEvent& event : events) count += event.event == kind ? 1 : 0;
  return count;
}

// Each tone begins on the tick on which the one before it runs out.
void expect_back_to_back(const std::vector<ToneEvent>& events) {
  const std::vector<ToneEvent> tones = sounded(events);
  // Traces with fewer than two tones pass without a check, so callers also check how many tones
  // there are.
  for (std::size_t n = 1; n < tones.size(); ++n) {
    // For example, a tone starting on tick 1 and lasting 262 ticks must be followed by one
    // starting on tick 263.
    EXPECT_EQ(tones[n].cycle, tones[n - 1].cycle + tones[n - 1].ticks * tick) << "tone " << n;
  }
}

// Where a foreground play comes back: on the first tick on which no more than the last note
// waits to start and the entry sounding has no more than one tick to go, which is the last
// tick of the note before the last (a silent remainder after it counts as no note).
platform::Cycles last_tick_of_note_before_last(const std::vector<ToneEvent>& events) {
  std::vector<ToneEvent> notes;
  for (const ToneEvent& tone : sounded(events)) {
    // Remainders have the silent kind and drop out here. A rest written in the text has the
    // sounding kind, so it does count as a note.
    if (tone.kind == sounds) notes.push_back(tone);
  }
  // Without this check the index below would wrap around, since the size is unsigned.
  if (notes.size() < 2) {
    ADD_FAILURE() << "fewer than two notes sounded";
    return 0;
  }
  const ToneEvent& before_last = notes[notes.size() - 2];
  // The tick a note starts on is its first, hence the minus one: a note starting on tick 389 for
  // 174 ticks has its last on 562.
  return before_last.cycle + (before_last.ticks - 1) * tick;
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int n = 0; n < times; ++n) text += piece;
  return text;
}

class MusicTest : public ::testing::Test {
 protected:
  // Taking the area and resetting the settings here means each test starts with an empty queue, a
  // stopped player and the starting settings.
  explicit MusicTest(SimConfig config = at_midnight()) : machine(std::move(config)) {
    music.acquire_queue_area();
    music.reset_music();
  }

  // Waits on the ticks and not on tones_busy, which already turns false while the last note is
  // still to sound. The loop ends only once the player has stopped its ticks.
  void run_until_silent() {
    while (machine.ticks_running()) machine.wait(platform::no_deadline);
  }

  // The order of these members matters: music is built from the machine and the variables, so both
  // must be declared before it.
  SimulatedMachine machine;
  host::Variables variables;
  Music music{machine, variables};
};

TEST_F(MusicTest, JingleSoundsItsEntriesFromTheFirstTickAfterTheStart) {
  music.play("MNL12O2GGEAL6GE");
  const platform::Cycles returned_at = machine.cycles();
  run_until_silent();
  struct Tone {
    platform::ToneKind kind;
    std::uint16_t ticks;
    std::uint16_t divisor;
  };
  // The L12 notes take 85 + 12 = 97 ticks and the L6 notes 174 + 24 = 198, so the whole jingle
  // lasts 4 * 97 + 2 * 198 = 784 ticks.
  const Tone tones[] = {
      {sounds, 85, 3043},  {silent, 12, 18}, {sounds, 85, 3043},  {silent, 12, 18},  // G G
      {sounds, 85, 3615},  {silent, 12, 18}, {sounds, 85, 2711},  {silent, 12, 18},  // E A
      {sounds, 174, 3043}, {silent, 24, 18}, {sounds, 174, 3615}, {silent, 24, 18},  // G E
  };
  std::vector<ToneEvent> expected = {{0, Event::start, silent, 0, 0}};
  platform::Cycles at = tick;  // the first tick after the start
  for (const Tone& tone : tones) {
    expected.push_back({at, Event::tone, tone.kind, tone.ticks, tone.divisor});
    at += tone.ticks * tick;
  }
  // The end falls on the tick on which the last remainder runs out, with no extra tick after it.
  expected.push_back({at, Event::end, silent, 0, 0});
  EXPECT_EQ(machine.tones(), expected);
  EXPECT_EQ(at - tick, 784 * tick);
  // play came back on the last tick of the second G, which starts on tick 389 and lasts 174.
  EXPECT_EQ(returned_at, 562 * tick);
  EXPECT_EQ(returned_at, last_tick_of_note_before_last(machine.tones()));
}

TEST_F(MusicTest, QuarterNoteAtTempo120SoundsAndThenFallsSilent) {
  music.play("C");
  EXPECT_EQ(machine.cycles(), 0);  // a single note returns at once
  // Only the start is recorded so far: the first tone waits for the first tick, which comes after
  // play has returned.
  EXPECT_EQ(machine.tones(), (std::vector<ToneEvent>{{0, Event::start, silent, 0, 0}}));
  run_until_silent();
  const std::vector<ToneEvent> expected = {
      {0, Event::start, silent, 0, 0},
      {tick, Event::tone, sounds, 262, c4_divisor},
      {263 * tick, Event::tone, silent, 37, 18},
      {300 * tick, Event::end, silent, 0, 0},
  };
  EXPECT_EQ(machine.tones(), expected);
}

TEST_F(MusicTest, LongPhraseStartsWhenTheQueueFillsAndReturnsAtItsLastNote) {
  const std::string phrase = "L16" + repeated("CDEFGAB", 4);  // 28 notes, 56 entries
  music.play(phrase);
  const platform::Cycles returned_at = machine.cycles();
  EXPECT_GT(returned_at, 0);
  EXPECT_EQ(machine.tones().front(), (ToneEvent{0, Event::start, silent, 0, 0}));
  run_until_silent();
  EXPECT_EQ(sounded(machine.tones()).size(), 56u);
  // The phrase has more entries than the queue holds, so this also shows that refilling while the
  // music plays leaves no gap and loses no tick.
  expect_back_to_back(machine.tones());
  EXPECT_EQ(returned_at, last_tick_of_note_before_last(machine.tones()));
  EXPECT_EQ(count_of(machine.tones(), Event::start), 1u);
  EXPECT_EQ(count_of(machine.tones(), Event::end), 1u);
}

TEST_F(MusicTest, ConsecutivePhrasesJoinWithoutAGap) {
  // L8 carries over into the second text. The three texts hold 4, 3 and 1 notes, which gives the
  // 16 entries expected below.
  music.play("MNT130L8CDEF");
  music.play("GAB");
  music.play("L4>C");
  run_until_silent();
  const std::vector<ToneEvent>& events = machine.tones();
  EXPECT_EQ(sounded(events).size(), 16u);
  expect_back_to_back(events);
  // A single start and a single end show that the player never stopped between the texts: each
  // play returns before its last note has sounded, in time for the next text to be queued.
  EXPECT_EQ(count_of(events, Event::start), 1u);
  EXPECT_EQ(count_of(events, Event::end), 1u);
  EXPECT_EQ(events.back().event, Event::end);
}

TEST_F(MusicTest, RestKeepsTheSpeakerOnAtTheSilentDivisor) {
  music.play("CP4C");
  run_until_silent();
  const std::vector<ToneEvent> tones = sounded(machine.tones());
  // Two entries for each C and one for the rest, which has no remainder of its own.
  ASSERT_EQ(tones.size(), 5u);
  EXPECT_EQ(tones[2].kind, sounds);
  EXPECT_EQ(tones[2].ticks, 300);
  EXPECT_EQ(tones[2].divisor, 18);
  EXPECT_EQ(tones[3].divisor, c4_divisor);
  expect_back_to_back(machine.tones());
  EXPECT_EQ(count_of(machine.tones(), Event::end), 1u);
}

TEST_F(MusicTest, StopTonesCutsTheMusicOff) {
  music.play("CDEFG");
  const platform::Cycles stopped_at = machine.cycles();
  // play returns with the last note still to come, so there is music left to cut.
  EXPECT_TRUE(machine.ticks_running());
  music.stop_tones();
  // The cut carries the cycle at which play returned: stopping happens at once and does not wait
  // for the next tick.
  EXPECT_EQ(machine.tones().back(), (ToneEvent{stopped_at, Event::cut, silent, 0, 0}));
  EXPECT_FALSE(machine.ticks_running());
  EXPECT_FALSE(music.tones_busy());
  EXPECT_TRUE(music.player().queue().empty());
}

TEST_F(MusicTest, AfterACommandShellThePlayerStartsAfreshWithTheSameSettings) {
  music.play("L8CDEFGAB");
  music.stop_tones();
  // Releasing and acquiring the area renews the queue but not the settings, so the C below is
  // still an eighth note. At the starting length it would last 262 ticks and not 130.
  music.release_queue_area();
  music.acquire_queue_area();
  music.play("C");
  run_until_silent();
  const std::vector<ToneEvent>& events = machine.tones();
  EXPECT_EQ(count_of(events, Event::cut), 1u);
  EXPECT_EQ(count_of(events, Event::start), 2u);
  // The last two entries are the C and its remainder; those before them belong to the first
  // phrase, up to where it was cut.
  const std::vector<ToneEvent> tones = sounded(events);
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones[tones.size() - 2].ticks, 130);  // an eighth note: 87 units
  EXPECT_EQ(tones.back().ticks, 18);
}

TEST_F(MusicTest, EmptyTextReturnsAsSoonAsTheMusicIsDownToItsLastNote) {
  music.play("CDE");
  const platform::Cycles after_phrase = machine.cycles();
  music.play("");
  music.play("  ");
  EXPECT_EQ(machine.cycles(), after_phrase);  // right after a foreground phrase: at once

  SimulatedMachine other(at_midnight());
  Music background(other, variables);
  background.acquire_queue_area();
  background.play("MBCDE");
  background.play("");  // background mode does not wait
  // Both background texts returned without moving the clock, although three notes are queued.
  EXPECT_EQ(other.cycles(), 0);
  EXPECT_TRUE(background.tones_busy());
  background.play("MF");  // a text without notes waits in the foreground like any other
  const platform::Cycles returned_at = other.cycles();
  // Not busy means down to the last note, not silent: the ticks go on, and the loop below lets the
  // E sound.
  EXPECT_FALSE(background.tones_busy());
  while (other.ticks_running()) other.wait(platform::no_deadline);
  EXPECT_EQ(returned_at, last_tick_of_note_before_last(other.tones()));
}

// A text that queues nothing (a header, a text of settings alone) leaves the player stopped: the
// speaker is never switched on, and no tick runs in the wait that follows.
TEST_F(MusicTest, ATextWithoutNotesNeverStartsThePlayer) {
  // All three texts go to the same player, so settings left by one are in force for the next. The
  // texts also cover lower case.
  for (const char* text : {"mnt200l4", "O3L8T150", ""}) {
    SCOPED_TRACE(text);
    music.play(text);
    EXPECT_FALSE(machine.ticks_running());
    // A second of waiting gives a wrongly started player time to show itself in the trace.
    machine.wait(machine.cycles() + platform::cycles_per_second);
    EXPECT_TRUE(machine.tones().empty());
    EXPECT_FALSE(music.tones_busy());
  }
}

TEST_F(MusicTest, BackgroundPlayReturnsOnceTheLastRequestIsQueued) {
  music.play("MBL16" + repeated("CDEFGAB", 4));
  EXPECT_TRUE(music.settings().background);
  EXPECT_GT(machine.cycles(), 0);  // it had to wait for room
  EXPECT_TRUE(music.tones_busy());
  // The queue is still full on return: play waited only until the last entry found room, not for
  // the music to run down.
  EXPECT_EQ(music.player().queue().size(), ToneQueue::capacity);
  run_until_silent();
  // Every note and every remainder sounded once, in turn, also those refused at first.
  const std::vector<ToneEvent> tones = sounded(machine.tones());
  ASSERT_EQ(tones.size(), 56u);
  for (std::size_t n = 0; n < tones.size(); ++n)
    EXPECT_EQ(tones[n].kind, n % 2 == 0 ? sounds : silent);
  expect_back_to_back(machine.tones());
  music.play("MF");
  EXPECT_FALSE(music.settings().background);
}

TEST_F(MusicTest, NotationFailureLeavesTheQueuedMusicPlaying) {
  // All 28 notes come before the tempo that is refused, so their 56 entries are queued, and the
  // music has started, when the failure is raised.
  EXPECT_EQ(testing::failure_of([&] { music.play("L16" + repeated("CDEFGAB", 4) + "T31"); }),
            std::optional<std::uint16_t>(5));
  EXPECT_TRUE(music.tones_busy());
  run_until_silent();
  EXPECT_EQ(sounded(machine.tones()).size(), 56u);
}

TEST_F(MusicTest, NotationFailureBeforeTheStartPointLeavesThePlayerStopped) {
  EXPECT_EQ(testing::failure_of([&] { music.play("CDT31"); }), std::optional<std::uint16_t>(5));
  // Two notes make four entries, too few to start the player before the end of the text, which the
  // failure keeps play from reaching. The entries stay queued.
  EXPECT_EQ(music.player().queue().size(), 4u);
  EXPECT_FALSE(machine.ticks_running());
}

TEST_F(MusicTest, ResetMusicStopsThePlayerAndRestoresTheStartingSettings) {
  // Background mode makes play return with the music under way, so the reset has something to cut
  // as well as settings to restore.
  music.play("MSL8O2T200MBCDEF");
  EXPECT_NE(music.settings(), MusicSettings{});
  music.reset_music();
  EXPECT_EQ(music.settings(), MusicSettings{});
  EXPECT_EQ(machine.tones().back().event, Event::cut);
  EXPECT_FALSE(machine.ticks_running());
}

TEST_F(MusicTest, VariablesOfTheHostAreReachedThroughXAndTheEqualsForm) {
  variables.set_string("VERSE", "CDE");
  variables.set_number("SPEED", 150);
  music.play("T=SPEED;XVERSE;");
  run_until_silent();
  EXPECT_EQ(music.settings().tempo, 150);
  // The three notes come from the string variable, two entries each.
  EXPECT_EQ(sounded(machine.tones()).size(), 6u);
}

TEST(MusicQueueArea, TakesItsBytesOnceAndGivesThemBack) {
  // The fixture would take the area in its constructor, so this test builds its own machine to
  // read the free memory beforehand.
  SimulatedMachine machine(at_midnight());
  const host::Variables variables;
  Music music(machine, variables);
  const std::size_t free_at_start = machine.free_memory();
  music.acquire_queue_area();
  EXPECT_EQ(machine.free_memory(), free_at_start - Music::queue_area_bytes);
  music.acquire_queue_area();  // already held
  EXPECT_EQ(machine.free_memory(), free_at_start - Music::queue_area_bytes);
  music.release_queue_area();
  EXPECT_EQ(machine.free_memory(), free_at_start);
  music.release_queue_area();  // already given back
  EXPECT_EQ(machine.free_memory(), free_at_start);
}

TEST(MusicQueueArea, RefusedAreaIsOutOfMemory) {
  SimConfig config = at_midnight();
  // One byte short of the area, the largest memory that must still be refused.
  config.memory_bytes = Music::queue_area_bytes - 1;
  SimulatedMachine machine(config);
  const host::Variables variables;
  Music music(machine, variables);
  EXPECT_EQ(testing::failure_of([&] { music.acquire_queue_area(); }),
            std::optional<std::uint16_t>(7));
}

// Ctrl+Break typed while play waits ends the run as soon as the key arrives.
TEST(MusicBreak, BreakDuringAWaitOfPlayEndsTheRun) {
  struct Case {
    std::string what;
    std::string text;
    double break_at_seconds;
  };
  // The first text overfills the queue, so play waits in the middle of it. The second fits, and
  // play waits at its end for the D to run out, nearly two seconds in, well after the key.
  const Case cases[] = {
      {"waiting for room", "L16" + repeated("CDEFGAB", 4), 0.3},
      {"waiting for the last note", "L2CDE", 0.5},
  };
  for (const Case& c : cases) {
    SimConfig config = at_midnight();
    config.keys.push_back(
        KeyScript{c.break_at_seconds, {ScriptedKey{ScriptedKey::Kind::break_key, 0}}});
    SimulatedMachine machine(config);
    const host::Variables variables;
    Music music(machine, variables);
    music.acquire_queue_area();
    // The key is expected on a clock tick, not at the scripted time itself. Starting the search
    // one cycle early keeps a tick that falls exactly on that time from being skipped.
    const platform::Cycles key_at = machine.next_clock_tick(
        static_cast<platform::Cycles>(std::ceil(c.break_at_seconds * platform::cycles_per_second)) -
        1);
    // Stays empty if play returns normally, so a missed break fails the comparison below.
    std::optional<host::RunEnd::Kind> ended;
    try {
      music.play(c.text);
    } catch (const host::RunEnd& end) {
      ended = end.kind;
    }
    EXPECT_EQ(ended, host::RunEnd::Kind::break_key) << c.what;
    EXPECT_EQ(machine.cycles(), key_at) << c.what;
    EXPECT_TRUE(music.tones_busy()) << c.what;  // the end steps, not play, silence the speaker
  }
}

TEST(MusicBreak, BreakAlreadyMarkedEndsTheRunAtTheEndOfTheText) {
  SimulatedMachine machine(at_midnight());
  const host::Variables variables;
  Music music(machine, variables);
  music.acquire_queue_area();
  // Marked before play is called, so no wait is needed for the break to be noticed.
  machine.keyboard().press_break();
  std::optional<host::RunEnd::Kind> ended;
  try {
    music.play("CD");
  } catch (const host::RunEnd& end) {
    ended = end.kind;
  }
  EXPECT_EQ(ended, host::RunEnd::Kind::break_key);
  EXPECT_EQ(music.player().queue().size(), 4u);  // the text was read first
  EXPECT_TRUE(machine.tones().empty());          // but the player never started
}

}  // namespace
}  // namespace music
