#include "greeting/one_carol.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/frame_text.h"
#include "greeting/main_sequence.h"
#include "machines/sim/simulated_machine.h"

namespace greeting {
namespace {

struct SimulatedRun {
  explicit SimulatedRun(platform::LocalTime start) : machine(config_at(start)), system(machine) {}

  static machines::sim::SimConfig config_at(platform::LocalTime start) {
    machines::sim::SimConfig config;
    config.start = start;
    return config;
  }

  machines::sim::SimulatedMachine machine;
  System system;
};

// 19 December is the day of carol 12, Deck the Halls.
constexpr platform::LocalTime deck_the_halls_day{2026, 12, 19, 10, 0, 0, 0};

TEST(OneCarol, SoundsAndEndsAsTheDayOfTheCarolDoes) {
  SimulatedRun alone({2026, 3, 14, 10, 0, 0, 0});
  const RunOutcome outcome = alone.system.run([&] { play_one_carol(alone.system, 12); });
  SimulatedRun december(deck_the_halls_day);
  december.system.run([&] { run_greeting(december.system); });

  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_EQ(outcome.exit_code, 0);
  // Every tone at the same cycle, the last one cut off at the same moment by the end of the run.
  ASSERT_FALSE(alone.machine.tones().empty());
  EXPECT_EQ(alone.machine.tones(), december.machine.tones());
  EXPECT_EQ(alone.machine.cycles(), december.machine.cycles());
  // The blue screen cleared as the run ends.
  EXPECT_EQ(alone.machine.frames().back().frame, december.machine.frames().back().frame);
}

TEST(OneCarol, TheTitleStandsInTheCountdownBandWhileTheCarolPlays) {
  SimulatedRun alone({2026, 3, 14, 10, 0, 0, 0});
  alone.system.run([&] { play_one_carol(alone.system, 12); });
  const machines::sim::ToneEvent& first_tone = alone.machine.tones().front();
  const platform::TextFrame* shown = nullptr;
  for (const machines::sim::RecordedFrame& recorded : alone.machine.frames()) {
    if (recorded.cycle <= first_tone.cycle) {
      shown = std::get_if<platform::TextFrame>(&recorded.frame);
    }
  }
  ASSERT_NE(shown, nullptr);
  // From column 5: the title with its two leading blanks, then blanks to the end of the row.
  std::string row = "      Carol 12: Deck the Halls";
  row.resize(80, ' ');
  EXPECT_EQ(support::row_text(*shown, 23), row);
  for (int column = 1; column <= 80; ++column) {
    SCOPED_TRACE(column);
    const bool in_band = column >= 5 && column <= 74;
    // Bright white on red in the band, light grey on blue around it.
    EXPECT_EQ(shown->cell(23, column).attribute, in_band ? 0x4F : 0x17);
  }
  EXPECT_EQ(shown->border, 3);
}

TEST(OneCarol, ANumberOutsideTheTableIsAnIllegalFunctionCall) {
  for (int number : {0, 16}) {
    SCOPED_TRACE(number);
    machines::sim::SimConfig config = SimulatedRun::config_at(deck_the_halls_day);
    config.keys.push_back({1.0, *machines::sim::parse_key_script("x")});
    machines::sim::SimulatedMachine machine(config);
    System system(machine);
    const RunOutcome outcome = system.run([&] { play_one_carol(system, number); });
    EXPECT_EQ(outcome.end.kind, host::RunEnd::Kind::failure);
    EXPECT_EQ(outcome.end.number, std::optional<std::uint16_t>(5));
    EXPECT_TRUE(machine.tones().empty());
  }
}

}  // namespace
}  // namespace greeting
