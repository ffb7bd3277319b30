/*
 * Runs the whole program for chosen dates and checks the countdown line, its colours, how long it
 * stays and the blank screen at the end. countdown_frame picks the line's frame out of the
 * recording, and expect_blue_and_blank checks the frame a run leaves behind. last_tone_cycle gives
 * the point from which the closing pause is measured, both for its full length and for the case
 * where a key cuts it short.
 */
#include <gtest/gtest.h>

#include "run_helpers.h"

namespace e2e {
namespace {

// The frame that shows the countdown line, if any.
const platform::TextFrame* countdown_frame(const app::Simulation& simulation) {
  for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
    const auto* frame = std::get_if<platform::TextFrame>(&recorded.frame);
    // The line is known by its colour alone, bright white on red at its first column, so a wrong
    // text is still found and left for the caller to compare. The pointer leads into the
    // simulation's recording and must not outlive it.
    if (frame && frame->cell(23, 5).attribute == 0x4F) return frame;
  }
  return nullptr;
}

void expect_blue_and_blank(const platform::TextFrame& frame) {
  for (const platform::TextCell& cell : frame.cells) {
    // ASSERT leaves only this function, so one bad cell does not produce a message for each of the
    // others, and the calling test goes on.
    ASSERT_EQ(cell.character, ' ');
    ASSERT_EQ(cell.attribute, 0x17);
  }
  EXPECT_EQ(frame.border, 3);
  EXPECT_EQ(frame.cursor_row, 1);
  EXPECT_EQ(frame.cursor_column, 1);
}

TEST(Countdown, EachDaysLineRunsInBrightWhiteOnRedToColumn74) {
  struct Case {
    std::string date;
    std::string text;
  };
  // The days left are 25 less the day of the month: the 20th gives 5, the 3rd gives 22. From the
  // 24th to the 26th each day has a text of its own.
  const Case cases[] = {
      {"12-20-2026", "  Only 5 days left until Christmas!!"},
      {"12-03-2026", "  Only 22 days left until Christmas!!"},
      {"12-23-2026", "  Only 2 days left until Christmas!!"},
      {"12-24-2026", "  Santa Claus is coming tonight!"},
      {"12-25-2026", "  M E R R Y    C H R I S T M A S ! !"},
      {"12-26-2026", "  Enjoy Boxing Day, and have a very Happy New Year!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    app::Simulation simulation = run_on(c.date);
    ASSERT_TRUE(simulation.outcome.ended);
    EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::normal);
    EXPECT_EQ(simulation.outcome.exit_code, 0);
    const platform::TextFrame* frame = countdown_frame(simulation);
    ASSERT_NE(frame, nullptr);
    std::string row = row_text(*frame, 23);
    // Columns count from 1 and the string from 0, so column 5 is index 4. The line fills 70
    // columns: a text of 36 characters covers 5 to 40, and the 34 blanks after it reach column 74.
    EXPECT_EQ(row.substr(4, c.text.size()), c.text);
    EXPECT_EQ(row.substr(4 + c.text.size(), 70 - c.text.size()),
              std::string(70 - c.text.size(), ' '));
    for (int column = 1; column <= 80; ++column) {
      std::uint8_t expected = column >= 5 && column <= 74 ? 0x4F : 0x17;
      EXPECT_EQ(frame->cell(23, column).attribute, expected) << "column " << column;
    }
    EXPECT_EQ(frame->cursor_row, 24);
    EXPECT_EQ(frame->cursor_column, 1);
    expect_blue_and_blank(text_frame(simulation.machine->frames().back().frame));
  }
}

TEST(Countdown, OtherDatesEndAfterTheFirstClear) {
  for (std::string date :
       {"12-01-2026", "12-02-2026", "12-27-2026", "12-31-2026", "03-15-2026", "11-26-2026"}) {
    SCOPED_TRACE(date);
    app::Simulation simulation = run_on(date);
    ASSERT_TRUE(simulation.outcome.ended);
    EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::normal);
    // No frame of the run ever shows anything on the countdown's row, in any colour.
    for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
      EXPECT_EQ(row_text(text_frame(recorded.frame), 23), std::string(80, ' '));
    }
    EXPECT_TRUE(simulation.machine->tones().empty());
    ASSERT_FALSE(simulation.machine->frames().empty());
    expect_blue_and_blank(text_frame(simulation.machine->frames().back().frame));
    // Leaves no room for a pause: a run without a greeting ends almost at once.
    EXPECT_LT(simulation.machine->virtual_seconds(), 0.01);
  }
}

// The cycle at which the last tone of the run began to sound.
platform::Cycles last_tone_cycle(const app::Simulation& simulation) {
  // Cycles count from 0, so -1 means that no tone was recorded. Start and cut entries are passed
  // over, so the cut that ends a run does not move the result.
  platform::Cycles last = -1;
  for (const machines::sim::ToneEvent& tone : simulation.machine->tones()) {
    if (tone.event == machines::sim::ToneEvent::Kind::tone) last = tone.cycle;
  }
  return last;
}

TEST(Countdown, TheLineStaysForTheCarolAndThePause) {
  app::Simulation simulation = run_on("12-20-2026");
  const auto& frames = simulation.machine->frames();
  const auto& tones = simulation.machine->tones();
  ASSERT_GE(frames.size(), 2u);
  ASSERT_FALSE(tones.empty());
  // The line is up before the first note and stays until the pause after the carol's last note
  // has started; the pause lasts 18 clock ticks counted from the one after it starts.
  const platform::TextFrame* line = countdown_frame(simulation);
  ASSERT_NE(line, nullptr);
  // The last frame is the cleared screen, so the one before it is the line's.
  EXPECT_LE(frames[frames.size() - 2].cycle, tones.front().cycle);
  platform::Cycles cleared_at = frames.back().cycle;
  EXPECT_GT(cleared_at, last_tone_cycle(simulation));
  // The pause starts somewhere within a clock tick, so it can fall short of 18 full ones: begun
  // 0.4 of a tick in, it ends 17.6 ticks later.
  EXPECT_LE(cleared_at - last_tone_cycle(simulation), 18 * platform::clock_tick_cycles);
  // The end of the run silences the speaker where the screen was cleared.
  EXPECT_NE(tones.back().event, machines::sim::ToneEvent::Kind::tone);
  EXPECT_LE(tones.back().cycle, cleared_at);
}

TEST(Countdown, AKeyCutsTheLastPauseShort) {
  app::SimOptions options = options_on("12-23-2026");
  // The first run, without a key, only measures where the pause begins. The second repeats it with
  // a key 0.1 s into the pause, which relies on both runs keeping the same timing up to there.
  app::Simulation slow = app::simulate(options);
  double pause_begins = static_cast<double>(last_tone_cycle(slow)) / platform::cycles_per_second;
  options.config.keys.push_back({pause_begins + 0.1, *machines::sim::parse_key_script("{shift}")});
  app::Simulation quick = app::simulate(options);
  // At the PC's 18.2 ticks a second the full pause is about 1 s, so a key after 0.1 s saves close
  // to 0.9 s, well over the 0.5 asked for.
  EXPECT_LT(quick.machine->virtual_seconds(), slow.machine->virtual_seconds() - 0.5);
  EXPECT_GT(quick.machine->virtual_seconds(), pause_begins);
  expect_blue_and_blank(text_frame(quick.machine->frames().back().frame));
}

}  // namespace
}  // namespace e2e
