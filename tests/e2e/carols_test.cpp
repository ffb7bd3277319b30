/*
 * Runs the greeting program on a simulated machine and judges its music by the tones the machine
 * recorded. The reference is the same carol played alone: notes_of reduces both recordings to
 * lists of divisors, which are then compared. carol_drawn_at finds the number a start time leads
 * to without a run, so a random day can be checked against it. Other tests cover numbers outside
 * the table, the frames shown and the timing from one tone to the next.
 */
#include <gtest/gtest.h>

#include "greeting/carols.h"
#include "run_helpers.h"

namespace e2e {
namespace {

// The divisors of the sounding parts of notes, in the order they began.
std::vector<std::uint16_t> notes_of(const app::Simulation& simulation) {
  std::vector<std::uint16_t> divisors;
  for (const machines::sim::ToneEvent& tone : simulation.machine->tones()) {
    // Start and cut entries and tones that do not sound are left out, and so are lengths: the same
    // pitches in another rhythm compare equal.
    if (tone.event == machines::sim::ToneEvent::Kind::tone &&
        tone.kind == platform::ToneKind::sounding) {
      divisors.push_back(tone.divisor);
    }
  }
  return divisors;
}

int carol_drawn_at(const std::string& time) {
  machines::sim::SimulatedMachine machine(options_on("12-20-2026", time).config);
  greeting::System system(machine);
  return greeting::draw_carol_number(system);
}

TEST(Carols, TheSecondsSinceMidnightChooseTheCarol) {
  EXPECT_EQ(carol_drawn_at("00:00:00"), 10);
  EXPECT_EQ(carol_drawn_at("12:00:00"), 11);
  machines::sim::SimConfig config = options_on("12-20-2026", "10:00:00").config;
  config.start.hundredths = 50;
  machines::sim::SimulatedMachine machine(config);
  greeting::System system(machine);
  EXPECT_EQ(greeting::draw_carol_number(system), 7);
  // The same seconds always choose the same carol.
  EXPECT_EQ(carol_drawn_at("10:00:00"), carol_drawn_at("10:00:00"));
}

TEST(Carols, ARandomDayPlaysTheCarolItsSecondsChoose) {
  for (std::string date : {"12-20-2026", "12-26-2026", "12-05-2026"}) {
    SCOPED_TRACE(date);
    app::Simulation run = run_on(date);
    // Run and draw must start at the same second, so this holds only while run_on without a time
    // starts at 10:00:00.
    int chosen = carol_drawn_at("10:00:00");
    EXPECT_EQ(notes_of(run), notes_of(carol_alone(chosen)));
  }
}

TEST(Carols, FixedDaysPlayTheirCarol) {
  const std::pair<std::string, int> days[] = {{"12-03-2026", 1},
                                              {"12-12-2026", 7},
                                              {"12-19-2026", 12},
                                              {"12-24-2026", 15},
                                              {"12-25-2026", 7}};
  for (const auto& [date, number] : days) {
    SCOPED_TRACE(date);
    app::Simulation run = run_on(date);
    std::vector<std::uint16_t> played = notes_of(run);
    // Two empty lists would compare equal, so a silent run has to be caught first.
    EXPECT_FALSE(played.empty());
    EXPECT_EQ(played, notes_of(carol_alone(number)));
  }
}

TEST(Carols, ANumberOutsideTheTableIsAnIllegalFunctionCall) {
  // Fixed days above play carols 1 and 15, so 0 and 16 are the first numbers past either end.
  for (const char* number : {"0", "16", "-1", "32767"}) {
    SCOPED_TRACE(number);
    app::SimOptions options;
    options.whole_run = false;
    options.ops = {std::string("play_carol ") + number};
    // The failure waits for a key, and one typed before its prompt would not count; this one ends
    // the wait.
    options.config.keys.push_back({1.0, *machines::sim::parse_key_script("x")});
    app::Simulation simulation = app::simulate(options);
    ASSERT_FALSE(simulation.timed_out);
    EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::failure);
    EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(5));
    EXPECT_TRUE(simulation.machine->tones().empty());
    const platform::TextFrame& frame = text_frame(simulation.machine->frames().back().frame);
    EXPECT_TRUE(row_text(frame, 2).starts_with("Illegal function call in module GREETING"));
  }
}

TEST(Carols, ACarolNeverChangesTheScreen) {
  app::Simulation run = run_on("12-22-2026");
  // Two frames: the countdown line for the whole carol, then the cleared screen.
  EXPECT_EQ(run.machine->frames().size(), 2u);
  EXPECT_GT(notes_of(run).size(), 20u);
}

TEST(Carols, PhrasesJoinWithoutAGap) {
  app::Simulation run = carol_alone(13);
  const auto& tones = run.machine->tones();
  // From the start to the end the player runs without stopping: each entry begins on the tick the
  // one before it ran out.
  ASSERT_GE(tones.size(), 3u);
  // The first entry is the start, and the last is not compared: with 5 entries, i takes 2 and 3,
  // each measured against the entry before it.
  for (std::size_t i = 2; i + 1 < tones.size(); ++i) {
    ASSERT_EQ(tones[i].event, machines::sim::ToneEvent::Kind::tone) << i;
    EXPECT_EQ(tones[i].cycle - tones[i - 1].cycle,
              static_cast<platform::Cycles>(tones[i - 1].ticks) * platform::fast_tick_cycles)
        << i;
  }
}

}  // namespace
}  // namespace e2e
