#include <gtest/gtest.h>

#include "greeting/system.h"
#include "machines/sim/simulated_machine.h"
#include "platform/assertion.h"
#include "run_helpers.h"

namespace e2e {
namespace {

app::SimOptions ops(std::vector<std::string> list) {
  app::SimOptions options;
  options.whole_run = false;
  options.ops = std::move(list);
  return options;
}

std::vector<std::string> screen_rows(const app::Simulation& simulation) {
  const platform::TextFrame& frame = text_frame(simulation.machine->frames().back().frame);
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(row_text(frame, row));
  return rows;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(Failures, ReportOnTheConsoleThenTheKeyWait) {
  app::SimOptions options = with_keys(ops({"print_text abc", "set_color 32"}), {{1.0, "x"}});
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::failure);
  EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(5));
  EXPECT_EQ(simulation.outcome.exit_code, 0);
  // The report starts on a new line, then a blank line, then the prompt.
  std::vector<std::string> rows = screen_rows(simulation);
  EXPECT_EQ(trimmed(rows[0]), "abc");
  std::string expected_line = "Illegal function call in module GREETING at address " +
                              host::location_text(simulation.outcome.end.location);
  EXPECT_EQ(trimmed(rows[1]), expected_line);
  EXPECT_EQ(trimmed(rows[2]), "");
  EXPECT_EQ(trimmed(rows[3]), "Hit any key to return to system");
  // The report, not the prompt, is what the user still sees once the screen is given back.
  EXPECT_EQ(simulation.machine->kept_lines(), std::vector<std::string>{expected_line});
  // The wait lasted until the key came.
  EXPECT_GE(simulation.machine->virtual_seconds(), 1.0);
  nlohmann::ordered_json json = app::summary(simulation);
  EXPECT_EQ(json["end"], "failure");
  EXPECT_EQ(json["failure"], 5);
  EXPECT_EQ(json["message"], "Illegal function call");
}

TEST(Failures, KeyTypedBeforeThePromptDoesNotCount) {
  app::SimOptions options = with_keys(ops({"pause 1", "set_color 32"}), {{0.1, "a"}});
  options.config.max_seconds = 30;
  app::Simulation simulation = app::simulate(options);
  EXPECT_TRUE(simulation.timed_out);  // the only key was typed before the failure
}

TEST(Failures, RedirectedOutputGetsTheReportAndThereIsNoWait) {
  app::SimOptions options = ops({"print_text abc", "set_color 32"});
  options.config.stdout_redirected = true;
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  EXPECT_EQ(simulation.machine->stdout_bytes(),
            "abc\r\nIllegal function call in module GREETING at address " +
                host::location_text(simulation.outcome.end.location) + "\r\n");
  EXPECT_EQ(simulation.machine->virtual_seconds(), 0.0);
  // The file holds the report; the screen never showed it, so there is nothing to show again.
  EXPECT_TRUE(simulation.machine->kept_lines().empty());
}

TEST(Failures, RedirectedInputAlsoSkipsTheWait) {
  app::SimOptions options = ops({"set_color 32"});
  options.config.stdin_text = "";
  app::Simulation simulation = app::simulate(options);
  EXPECT_FALSE(simulation.timed_out);
  EXPECT_EQ(trimmed(screen_rows(simulation)[2]), "");
}

TEST(Failures, BreakWritesItsMarkAtTheCursorThenWaits) {
  // Not a carol here: "play" is a check point even for one note.
  app::SimOptions options =
      with_keys(ops({"print_text abc", "play c", "end_run"}), {{0.0, "{break}"}, {2.0, "y"}});
  options.ops = {"print_text abc", "pause 1", "play c"};
  app::Simulation simulation = app::simulate(options);
  ASSERT_FALSE(simulation.timed_out);
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::break_key);
  std::vector<std::string> rows = screen_rows(simulation);
  EXPECT_EQ(trimmed(rows[0]), "abc*Break*");
  EXPECT_EQ(trimmed(rows[1]), "Hit any key to return to system");
  EXPECT_EQ(simulation.machine->kept_lines(), std::vector<std::string>{"*Break*"});
  EXPECT_EQ(app::summary(simulation)["end"], "break");
}

TEST(Failures, PrintIntegerTakesOnlyWhatSixteenBitsHold) {
  struct Case {
    std::string op;
    std::optional<std::uint16_t> failure;
    std::string printed;
  };
  const Case cases[] = {
      {"print_integer 32767", std::nullopt, " 32767"},
      {"print_integer -32768", std::nullopt, "-32768"},
      {"print_integer 2.5", std::nullopt, " 2"},
      {"print_integer -32768.5", std::nullopt, "-32768"},
      {"print_integer 32767.5", 6, ""},
      {"print_integer -32769", 6, ""},
      {"print_integer 1e20", 6, ""},
      {"print_integer -1e300", 6, ""},
  };
  for (const Case& c : cases) {
    app::SimOptions options = ops({c.op});
    options.config.stdin_text = "";  // no key wait after a failure
    app::Simulation simulation = app::simulate(options);
    EXPECT_EQ(simulation.outcome.end.number, c.failure) << c.op;
    if (!c.failure) {
      EXPECT_EQ(trimmed(screen_rows(simulation)[0]), c.printed) << c.op;
    }
  }
}

TEST(Failures, NormalEndPrintsNothingAndDoesNotWait) {
  app::Simulation simulation = app::simulate(ops({"print_text abc", "end_run"}));
  EXPECT_FALSE(simulation.timed_out);
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_EQ(trimmed(screen_rows(simulation)[0]), "abc");
  EXPECT_EQ(trimmed(screen_rows(simulation)[1]), "");
  EXPECT_TRUE(simulation.machine->kept_lines().empty());
}

// A broken rule of the program's own parts is no failure of the run: it goes through the run's
// end untouched, without the report, the key wait or the end steps, to the program's main, which
// prints it and ends with 255 once the machine has put itself back.
TEST(Failures, ABrokenRuleIsNoFailureOfTheRunAndPassesItsEnd) {
  machines::sim::SimulatedMachine machine(machines::sim::SimConfig{});
  greeting::System system(machine);
  const auto breaks_a_rule = [&] {
    system.screen.print_text("abc");
    system.music.play("c");
    // Neither from the tick nor with the tick held off.
    machine.speaker(platform::SpeakerEvent::cut);
  };
  EXPECT_THROW(system.run(breaks_a_rule), platform::AssertionFailure);
  // The end steps would have shown the screen and silenced the speaker.
  EXPECT_TRUE(machine.frames().empty());
  ASSERT_EQ(machine.tones().size(), 1u);
  EXPECT_EQ(machine.tones()[0].event, machines::sim::ToneEvent::Kind::start);
  EXPECT_EQ(machine.virtual_seconds(), 0.0);
}

}  // namespace
}  // namespace e2e
