#include <gtest/gtest.h>

#include "run_helpers.h"

namespace e2e {
namespace {

// The first frame for which `holds` is true.
template <typename Predicate>
const platform::TextFrame* first_frame(const app::Simulation& simulation, Predicate holds) {
  for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
    const auto* frame = std::get_if<platform::TextFrame>(&recorded.frame);
    if (frame && holds(*frame)) return frame;
  }
  return nullptr;
}

bool row_begins(const platform::TextFrame& frame, int row, int column, std::string_view text) {
  return row_text(frame, row).substr(column - 1, text.size()) == text;
}

bool every_cell_has(const platform::TextFrame& frame, std::uint8_t background) {
  for (const platform::TextCell& cell : frame.cells) {
    if (((cell.attribute >> 4) & 7) != background) return false;
  }
  return true;
}

constexpr std::string_view date_request =
    "I would be extremely grateful if you would set the right date.";
constexpr std::string_view time_request = "Please set the correct time on your computer.";

TEST(ClockChecks, DateRequestThenTheCountdownOfTheDateEntered) {
  app::SimOptions options = with_keys(options_on("01-01-1980"), {{3.0, "12-20-2026{enter}"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  const auto& frames = simulation.machine->frames();
  // The request in blinking yellow on red, the rest of the first request's screen blue.
  const platform::TextFrame* request = first_frame(
      simulation, [](const platform::TextFrame& f) { return row_begins(f, 10, 10, date_request); });
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->cell(10, 10).attribute, 0xCE);
  EXPECT_EQ(request->cell(1, 1).attribute, 0x17);
  EXPECT_EQ(request->border, 4);
  // The command's output from row 12, column 1, and the thanks at rows 16 and 17.
  const platform::TextFrame* thanks = first_frame(simulation, [](const platform::TextFrame& f) {
    return row_begins(f, 17, 10, "if you always use the correct date.");
  });
  ASSERT_NE(thanks, nullptr);
  EXPECT_TRUE(row_begins(*thanks, 12, 1, "Current date is Tue 01-01-1980"));
  EXPECT_TRUE(row_begins(*thanks, 16, 10, "Thank you. Your files are easier to understand"));
  EXPECT_EQ(thanks->cell(16, 10).attribute, 0x4E);
  // The jingle: G G E A G E in octave 2, before the command ran.
  std::vector<std::uint16_t> divisors;
  for (const machines::sim::ToneEvent& tone : simulation.machine->tones()) {
    if (tone.event == machines::sim::ToneEvent::Kind::tone &&
        tone.kind == platform::ToneKind::sounding)
      divisors.push_back(tone.divisor);
  }
  ASSERT_GE(divisors.size(), 6u);
  std::vector<std::uint16_t> jingle(divisors.begin(), divisors.begin() + 6);
  EXPECT_EQ(jingle, (std::vector<std::uint16_t>{3043, 3043, 3615, 2711, 3043, 3615}));
  // Then the greeting of the new date.
  EXPECT_NE(first_frame(simulation,
                        [](const platform::TextFrame& f) {
                          return row_begins(f, 23, 5, "  Only 5 days left until Christmas!!");
                        }),
            nullptr);
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_FALSE(frames.empty());
}

TEST(ClockChecks, EnterAloneBringsTheRequestAgainOnARedScreen) {
  app::SimOptions options =
      with_keys(options_on("01-01-1980"), {{3.0, "{enter}"}, {12.0, "1-2-1990{enter}"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  const platform::TextFrame* again = first_frame(simulation, [](const platform::TextFrame& f) {
    return row_begins(f, 10, 10, date_request) && every_cell_has(f, 4);
  });
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->cell(1, 1).attribute, 0x4E);  // cleared in yellow on red
}

TEST(ClockChecks, TimeRequestOnAGreenScreenWithOutputRightUnderIt) {
  app::SimOptions options =
      with_keys(options_on("12-20-2026", "00:00:10"), {{3.0, "10:00{enter}"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  const platform::TextFrame* request = first_frame(
      simulation, [](const platform::TextFrame& f) { return row_begins(f, 10, 10, time_request); });
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(every_cell_has(*request, 2));
  EXPECT_EQ(request->cell(1, 1).attribute, 0xAF);
  const platform::TextFrame* answered = first_frame(simulation, [](const platform::TextFrame& f) {
    return row_begins(f, 17, 10, "some program applications. Your computer appreciates it.");
  });
  ASSERT_NE(answered, nullptr);
  EXPECT_TRUE(row_begins(*answered, 11, 1, "Current time is 00:00:1"));
  EXPECT_EQ(answered->cell(11, 1).attribute, 0x20);  // black on green
  EXPECT_NE(first_frame(simulation,
                        [](const platform::TextFrame& f) {
                          return row_begins(f, 23, 5, "  Only 5 days left");
                        }),
            nullptr);
}

TEST(ClockChecks, WhenTheTestsDoNotHoldNothingIsShown) {
  for (std::string time : {"00:00:55", "00:01:00", "01:00:10", "10:00:00"}) {
    SCOPED_TRACE(time);
    app::Simulation simulation = run_on("12-01-2026", time);
    EXPECT_TRUE(simulation.machine->programs().empty());
    EXPECT_EQ(first_frame(simulation,
                          [](const platform::TextFrame& f) {
                            return row_begins(f, 10, 10, time_request) ||
                                   row_begins(f, 10, 10, date_request);
                          }),
              nullptr);
  }
  app::Simulation year_1989 = run_on("06-01-1989");
  EXPECT_TRUE(year_1989.machine->tones().empty());
  app::Simulation year_1988 = run_on("06-01-1988");  // waits for an answer that never comes
  EXPECT_TRUE(year_1988.timed_out);
}

TEST(ClockChecks, DateComesFirstThenTheTimeRequestClearsItToGreen) {
  app::SimOptions options = with_keys(options_on("01-01-1980", "00:00:05"),
                                      {{3.0, "06-01-1995{enter}"}, {12.0, "9:00{enter}"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  bool date_seen = false, time_after_date = false;
  for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
    const auto& frame = std::get<platform::TextFrame>(recorded.frame);
    if (row_begins(frame, 10, 10, date_request)) date_seen = true;
    if (row_begins(frame, 10, 10, time_request)) {
      time_after_date = date_seen;
      EXPECT_TRUE(every_cell_has(frame, 2));
      break;
    }
  }
  EXPECT_TRUE(time_after_date);
}

// Whether any frame of the run shows `text` anywhere on its screen.
bool any_frame_shows(const app::Simulation& simulation, std::string_view text) {
  return first_frame(simulation, [text](const platform::TextFrame& f) {
           for (int row = 1; row <= platform::TextFrame::rows; ++row) {
             if (row_text(f, row).find(text) != std::string::npos) return true;
           }
           return false;
         }) != nullptr;
}

TEST(ClockChecks, ABreakInThePauseIsTheProgramsNotTheCommands) {
  // Ctrl+Break in the pause after the jingle, then the date typed at the command's prompt.
  app::SimOptions options = with_keys(options_on("01-01-1980"),
                                      {{1.5, "{break}"}, {3.0, "12-20-2026{enter}"}, {60.0, "x"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  // The command read its answer untouched by the break...
  EXPECT_TRUE(any_frame_shows(simulation, "Enter new date (mm-dd-yy): 12-20-2026"));
  EXPECT_FALSE(any_frame_shows(simulation, "^C"));
  // ...and the run ended at the next check point, the end of the carol's first text, with the
  // mark and the key wait.
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::break_key);
  EXPECT_TRUE(any_frame_shows(simulation, "Only 5 days left until Christmas!!"));
  EXPECT_TRUE(any_frame_shows(simulation, "*Break*"));
  EXPECT_TRUE(any_frame_shows(simulation, "Hit any key to return to system"));
}

TEST(ClockChecks, ABreakAtThePromptIsTheCommandsAndTheEarlierOneStillEndsTheRun) {
  app::SimOptions options =
      with_keys(options_on("01-01-1980"), {{1.5, "{break}"}, {10.0, "{break}"}, {60.0, "x"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  // The second break ends the command with its "^C"; the first ends the run at the jingle of the
  // request that follows, on the red screen of a repeated request.
  EXPECT_TRUE(any_frame_shows(simulation, "Enter new date (mm-dd-yy): ^C"));
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::break_key);
  const platform::TextFrame* ended = first_frame(simulation, [](const platform::TextFrame& f) {
    return row_text(f, 11).starts_with("*Break*");
  });
  ASSERT_NE(ended, nullptr);
  EXPECT_TRUE(every_cell_has(*ended, 4));
  EXPECT_TRUE(row_begins(*ended, 10, 10, date_request));
}

TEST(ClockChecks, ARequestWhoseInputHasEndedEndsTheRun) {
  // Standard input at its end (< /dev/null, an emptied pipe, cron) can never answer: the command
  // meets the end of its input once, and the run ends with the report instead of asking again
  // every three seconds for ever. An answer on the input's last line is still taken.
  struct Case {
    std::string input;
    std::string date_line;  // the command's row 13 as the run ended
    std::optional<std::uint16_t> failure;
  };
  const Case cases[] = {
      {"", "Enter new date (mm-dd-yy):", host::failure::input_past_end},
      {"13-01-2026\n", "Enter new date (mm-dd-yy): 13-01-2026", host::failure::input_past_end},
      {"12-20-2026", "Enter new date (mm-dd-yy): 12-20-2026", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.input);
    app::SimOptions options = options_on("01-01-1980");
    options.config.stdin_text = test.input;
    app::Simulation simulation = app::simulate(options);
    ASSERT_FALSE(simulation.timed_out);
    EXPECT_EQ(simulation.outcome.end.number, test.failure);
    EXPECT_TRUE(any_frame_shows(simulation, test.date_line));
    if (test.failure) {
      EXPECT_TRUE(any_frame_shows(simulation, "Input past end in module GREETING at address "));
      // One request and no thanks: nothing of the request after the command is shown.
      EXPECT_FALSE(any_frame_shows(simulation, "Thank you."));
      EXPECT_LT(simulation.machine->virtual_seconds(), 3.0);
    } else {
      EXPECT_TRUE(any_frame_shows(simulation, "Only 5 days left until Christmas!!"));
    }
  }
}

TEST(ClockChecks, KeyDuringTheFirstPauseIsTheAnswersFirstCharacter) {
  // The jingle lasts about 1.35 s; the pause follows it, and the date is typed from then on.
  app::SimOptions options = with_keys(options_on("01-01-1980"), {{1.5, "1-5-1999{enter}"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  EXPECT_NE(first_frame(simulation,
                        [](const platform::TextFrame& f) {
                          return row_begins(f, 13, 1, "Enter new date (mm-dd-yy): 1-5-1999");
                        }),
            nullptr);
}

}  // namespace
}  // namespace e2e
