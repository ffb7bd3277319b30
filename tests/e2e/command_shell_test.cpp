/*
 * Checks how a command is handed to an external processor and what becomes of the run when that
 * cannot work. ops builds a run that carries out only the listed operations, under an environment
 * whose COMSPEC entry picks the processor. The machine records the path and tail of the programs
 * asked for, and the tests compare these records, the run's end and its tones with what is
 * expected. The path lookup and the building of the tail are also tested directly, without a run.
 */
#include <gtest/gtest.h>

#include "run_helpers.h"

namespace e2e {
namespace {

// With no environment given there is no COMSPEC. The Enter at 5 s answers whatever still waits by
// then, be it the built-in processor's date prompt or the key wait after a failure; without it
// such a run would time out.
app::SimOptions ops(std::vector<std::string> list, std::vector<std::string> environment = {}) {
  app::SimOptions options;
  options.whole_run = false;
  options.ops = std::move(list);
  options.config.environment = std::move(environment);
  options.config.keys.push_back({5.0, *machines::sim::parse_key_script("{enter}")});
  return options;
}

TEST(CommandShell, ComspecNamesTheProgramAndItGetsTheTail) {
  app::Simulation simulation =
      app::simulate(ops({"run_command DATE"}, {"PATH=/bin", "COMSPEC=/bin/true"}));
  ASSERT_EQ(simulation.machine->programs().size(), 1u);
  EXPECT_EQ(simulation.machine->programs()[0].path, "/bin/true");
  EXPECT_EQ(simulation.machine->programs()[0].tail, "/C DATE");
  EXPECT_FALSE(simulation.outcome.ended);
  nlohmann::ordered_json json = app::summary(simulation);
  EXPECT_EQ(json["programs"][0]["tail"], "/C DATE");
}

TEST(CommandShell, ATailThatIsNoUtf8StillGivesASummary) {
  app::Simulation simulation =
      app::simulate(ops({"run_command DATE \xff\xfe"}, {"COMSPEC=/bin/tr\xfcue"}));
  ASSERT_EQ(simulation.machine->programs().size(), 1u);  // the path is no program: failure 5
  // The JSON library refuses by default to write text that is not UTF-8. Parsing the line back
  // shows that it is valid, with one U+FFFD for each bad byte: ff fe gives two.
  const nlohmann::json summary = nlohmann::json::parse(app::summary_line(simulation));
  EXPECT_EQ(summary["programs"][0]["path"], "/bin/tr\ufffdue");
  EXPECT_EQ(summary["programs"][0]["tail"], "/C DATE \ufffd\ufffd");
}

TEST(CommandShell, OnlyAnEntryBeginningExactlyWithComspecCounts) {
  // The name must match in case and stand at the very start of the entry, so neither of these
  // counts and the default path is used. Of two matching entries the first wins.
  EXPECT_EQ(greeting::command_processor_path({"comspec=/bin/true", "XCOMSPEC=/bin/true"}),
            "\\COMMAND.COM");
  EXPECT_EQ(greeting::command_processor_path({"COMSPEC=/a", "COMSPEC=/b"}), "/a");
  EXPECT_EQ(greeting::command_processor_path({}), "\\COMMAND.COM");
  // Lower case runs the built-in processor, which records no external program.
  app::Simulation simulation = app::simulate(ops({"run_command DATE"}, {"comspec=/bin/true"}));
  EXPECT_TRUE(simulation.machine->programs().empty());
  EXPECT_FALSE(simulation.timed_out);
}

TEST(CommandShell, TailsAndTheLengthLimit) {
  EXPECT_EQ(greeting::command_tail(""), "");
  EXPECT_EQ(greeting::command_tail("DATE"), "/C DATE");
  // "/C " adds 3 characters: 124 make a tail of 127, the longest allowed, while 125 would make 128
  // and give no tail at all. An empty command gets an empty tail, without the "/C ".
  EXPECT_EQ(greeting::command_tail(std::string(124, 'x'))->size(), 127u);
  EXPECT_FALSE(greeting::command_tail(std::string(125, 'x')).has_value());
  app::SimOptions options = ops({"run_command " + std::string(125, 'x')}, {"COMSPEC=/bin/true"});
  app::Simulation simulation = app::simulate(options);
  EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(5));
  EXPECT_TRUE(simulation.machine->programs().empty());  // refused before anything was touched
}

TEST(CommandShell, AProcessorThatCannotStartIsAnIllegalFunctionCall) {
  app::SimOptions options = ops({"run_command DATE"}, {"COMSPEC=/no/such/processor"});
  options.config.keys.push_back({8.0, *machines::sim::parse_key_script("x")});
  app::Simulation simulation = app::simulate(options);
  EXPECT_EQ(simulation.outcome.end.kind, host::RunEnd::Kind::failure);
  EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(5));
}

TEST(CommandShell, NoMemoryToStartIsOutOfMemory) {
  app::SimOptions options = ops({"run_command DATE"}, {"COMSPEC=/bin/true"});
  // The processor is one that other tests start successfully, so this setting alone brings about
  // failure 7 rather than 5.
  options.config.programs_lack_memory = true;
  app::Simulation simulation = app::simulate(options);
  EXPECT_EQ(simulation.outcome.end.number, std::optional<std::uint16_t>(7));
}

TEST(CommandShell, QueuedMusicNeverSoundsAfterTheCommand) {
  // MB plays in the background and L1 asks for whole notes, so long notes are still queued when
  // the command begins.
  app::Simulation simulation =
      app::simulate(ops({"play MBL1CDEFGAB", "run_command DATE"}, {"COMSPEC=/bin/true"}));
  const auto& tones = simulation.machine->tones();
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.back().event, machines::sim::ToneEvent::Kind::cut);
  EXPECT_EQ(tones.back().cycle, 0);  // cut at once: the background play returned straight away
}

TEST(CommandShell, AProgramStartedOnInputThatHasEndedEndsTheRun) {
  // The child shares the program's standard input: with nothing left of it, its first read
  // meets the end, and the command could not have been answered.
  for (const std::string input : {"", "12-20-2026\n"}) {
    SCOPED_TRACE(input);
    app::SimOptions options = ops({"run_command DATE"}, {"COMSPEC=/bin/true"});
    options.config.stdin_text = input;
    app::Simulation simulation = app::simulate(options);
    ASSERT_EQ(simulation.machine->programs().size(), 1u);
    if (input.empty()) {
      EXPECT_EQ(simulation.outcome.end.number,
                std::optional<std::uint16_t>(host::failure::input_past_end));
    } else {
      // /bin/true reads nothing, so the line is still there after the command and the run goes on.
      EXPECT_FALSE(simulation.outcome.ended);
    }
  }
}

}  // namespace
}  // namespace e2e
