/*
 * Feeds greeting-sim's command lines to the option parser and looks at what comes back: filled
 * options, a refusal with a reason, or a request for help or the version that ends the program.
 * Later tests skip the command line, fill in SimOptions by hand and run them through simulate, to
 * see which failure number an operation ends with or what write_outputs leaves in a file. The
 * tests that need files make a folder of their own under /tmp and remove it at their end.
 */
#include "app/sim_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/sim_ops.h"
#include "app/simulation.h"
#include "run_helpers.h"

namespace app {
namespace {

using e2e::parse_arguments;

TEST(SimOptions, ReadsTheMachine) {
  std::string error;
  auto options =
      parse_arguments({"run", "--date", "07-01-2026", "--time", "00:00:54.50", "--keys",
                       "3:12-20-2026{enter}", "--display", "cga", "--text-width", "40",
                       "--cursor-row", "25", "--env", "COMSPEC=/bin/true", "--max-seconds", "20"},
                      error);
  ASSERT_TRUE(options.has_value()) << error;
  const machines::sim::SimConfig& config = options->config;
  EXPECT_TRUE(options->whole_run);
  // The date is given month first, and the fraction of the seconds lands in the last field as
  // hundredths: 54.50 becomes 54 and 50.
  EXPECT_EQ(config.start, (platform::LocalTime{2026, 7, 1, 0, 0, 54, 50}));
  ASSERT_EQ(config.keys.size(), 1u);
  EXPECT_EQ(config.keys[0].from_seconds, 3.0);
  // The number before the colon is the starting second and no key. The ten characters of the date
  // and {enter}, which counts as one key, make 11.
  EXPECT_EQ(config.keys[0].keys.size(), 11u);
  EXPECT_EQ(config.display, platform::DisplayClass::cga);
  EXPECT_EQ(config.text_mode.width, 40);
  EXPECT_EQ(config.text_mode.cursor_row, 25);
  EXPECT_EQ(config.environment, std::vector<std::string>{"COMSPEC=/bin/true"});
  EXPECT_EQ(config.max_seconds, 20.0);
}

TEST(SimOptions, RefusesWhatCannotBeRun) {
  // The operations are refused while the words are parsed, before any machine runs: an unknown
  // name, a word that is no number, too few arguments or too many.
  const std::vector<std::vector<std::string>> bad = {
      {"run", "--date", "02-30-2026"},
      {"run", "--date", "2026-12-20"},
      {"run", "--time", "24:00:00"},
      {"run", "--keys", "abc"},
      {"run", "--keys", "1:{tab}"},
      {"run", "--display", "hercules"},
      {"run", "--text-width", "64"},
      {"run", "--env", "NOEQUALS"},
      {"ops", "no_such_op"},
      {"ops", "set_color x"},
      {"ops", "print_integer"},
      {"ops", "locate 1 2 3 4 5 6"},
      {"ops", "print_integer -"},
      {"walk"},
      // Each occurrence of an option takes one value: a second one is no OP of "run".
      {"run", "--env", "A=1", "B=2"},
      {"run", "--keys", "1:x", "2:y"},
      // Numbers that are not finite, or that the virtual clock cannot count to.
      {"run", "--keys", "1e300:x"},
      {"run", "--keys", "nan:x"},
      {"run", "--keys", "inf:x"},
      {"run", "--keys", "-1:x"},
      {"run", "--max-seconds", "1e300"},
      {"run", "--max-seconds", "nan"},
      {"run", "--max-seconds", "inf"},
      {"run", "--max-seconds", "0"},
      {"run", "--max-seconds", "-5"},
      {"ops", "locate nan"},
      {"ops", "blank_string nan"},
      {"ops", "pause inf"},
      {"ops", "plot_point -infinity 0"},
  };
  // parse_arguments takes its words by value, so the parser's writable pointers reach only a copy
  // and words.back() still names the case as written. A fresh error for each case keeps an earlier
  // message from passing for this one's.
  for (const std::vector<std::string>& words : bad) {
    std::string error;
    EXPECT_FALSE(parse_arguments(words, error).has_value()) << words.back();
    EXPECT_FALSE(error.empty()) << words.back();
  }
}

// Read as C reads its literals, 010 would be 8 and 040 would be 32; both must come out as the
// decimal numbers 10 and 40.
TEST(SimOptions, NumbersAreDecimalLeadingZerosAndAll) {
  std::string error;
  const auto options =
      parse_arguments({"run", "--cursor-row", "010", "--text-width", "040"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->config.text_mode.cursor_row, 10);
  EXPECT_EQ(options->config.text_mode.width, 40);
  // A hexadecimal prefix, a plus sign and a letter after the digits are each refused, so a number
  // is not cut off at its first odd character.
  for (const char* number : {"0x10", "+5", "012a"}) {
    EXPECT_FALSE(parse_arguments({"run", "--cursor-row", number}, error).has_value()) << number;
  }
}

// Since --env takes just "A=1", the word after it is already the first operation. Options may also
// stand after the operations, and a repeated --keys adds an entry behind the earlier one instead
// of replacing it. A limit of 1000000000 seconds is still accepted, where 1e300 is refused.
TEST(SimOptions, OptionsBeforeTheOpsTakeOneValueEach) {
  std::string error;
  auto options = parse_arguments({"ops", "--keys", "1:x", "--env", "A=1", "print_text hi",
                                  "locate 0 1", "--keys", "2:y", "--max-seconds", "1000000000"},
                                 error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->ops, (std::vector<std::string>{"print_text hi", "locate 0 1"}));
  ASSERT_EQ(options->config.keys.size(), 2u);
  EXPECT_EQ(options->config.keys[1].from_seconds, 2.0);
  EXPECT_EQ(options->config.environment, std::vector<std::string>{"A=1"});
  EXPECT_EQ(options->config.max_seconds, 1e9);
}

TEST(SimOptions, HelpAndVersionAnswerAndEndTheProgram) {
  struct Case {
    std::vector<std::string> words;
    std::string printed;  // a part of what is printed
  };
  const Case cases[] = {
      {{"--help"}, "greeting-sim run --help"},
      {{"--version"}, "greeting-sim 1."},
      {{"ops", "--help"}, "--max-seconds"},
  };
  for (const auto& [words, wanted] : cases) {
    SCOPED_TRACE(words.front());
    std::string error;
    // Starts false, so that only the parser can have set it. Help and refusal both return no
    // options; exit_now with an empty error is what tells them apart.
    bool exit_now = false;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(parse_arguments(words, error, exit_now));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(exit_now);
    EXPECT_TRUE(error.empty());
    EXPECT_NE(printed.find(wanted), std::string::npos) << printed;
  }
}

TEST(SimOptions, StandardInputIsReadUpToABound) {
  // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
  // the six X's.
  char folder[] = "/tmp/sim_stdin_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string small = std::string(folder) + "/answers.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the parser opens it.
  std::ofstream(small) << "12-20-2026\n";
  std::string error;
  auto options = parse_arguments({"run", "--stdin", small}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->config.stdin_text, "12-20-2026\n");
  // A stream without end is refused with a reason instead of filling memory, and so is what
  // cannot be read at all.
  for (const std::string& path : {std::string("/dev/zero"), std::string(folder)}) {
    EXPECT_FALSE(parse_arguments({"run", "--stdin", path}, error).has_value()) << path;
    EXPECT_NE(error.find("--stdin"), std::string::npos) << error;
  }
  std::filesystem::remove_all(folder);
}

// The failure an OP list ends with, or nothing when it runs out.
std::optional<std::uint16_t> failure_of_ops(std::vector<std::string> ops) {
  SimOptions options;
  options.whole_run = false;
  options.ops = std::move(ops);
  options.config.stdin_text = "";  // no key wait after the report
  Simulation simulation = simulate(options);
  // A run that timed out could also come back without a failure number, and would then look like
  // one whose operations all succeeded.
  EXPECT_FALSE(simulation.timed_out);
  return simulation.outcome.end.number;
}

TEST(SimOptions, NumbersAnArgumentCannotHoldOverflow) {
  // An OP's number becomes the argument's integer, 16-bit or 32-bit, or its single-precision
  // coordinate, as the program converts numbers: beyond the type it is an "Overflow".
  const std::vector<std::vector<std::string>> overflowing = {
      {"set_color 1e10"},
      {"set_color 40000"},
      {"locate 1 -32768.5001"},
      {"blank_string 32767.5"},
      {"pause 1e300"},
      {"pause -2147483648.6"},
      {"play_carol 1e5"},
      {"set_screen_mode 1", "remap_palette 0 3e9"},
      {"set_screen_mode 1", "draw_line 0 0 40000 0"},
      {"set_screen_mode 1", "plot_point 1e300 0"},
      {"set_screen_mode 1", "paint_region 0 -1e39"},
  };
  // Some of these overflow only through rounding: 32767.5 is a tie and goes to the even 32768, one
  // past the 16-bit range, and -32768.5001 goes to -32769. For 32 bits, -2147483648.6 goes to
  // -2147483649. In single precision, -1e39 lies beyond the largest magnitude, about 3.4e38.
  for (const std::vector<std::string>& ops : overflowing) {
    EXPECT_EQ(failure_of_ops(ops), std::optional<std::uint16_t>(host::failure::overflow))
        << ops.back();
  }
  // Within the types, the numbers are rounded to the nearest, ties to even, and the operation's
  // own range decides.
  EXPECT_EQ(
      failure_of_ops({"locate 2.5 1.5", "print_integer 32767.4", "pause 1.4", "set_screen_mode 1",
                      "remap_palette 0 -1.4", "plot_point 1e9 -1e9", "reseed 1e300"}),
      std::nullopt);
  // 256 fits in 16 bits, so the conversion passes and the operation itself refuses it, with a
  // different failure number.
  EXPECT_EQ(failure_of_ops({"set_color 256"}),
            std::optional<std::uint16_t>(host::failure::illegal_function_call));
}

TEST(SimOptions, TheScreenIsWrittenAsItStandsAlsoWhenNothingWasShown) {
  // OPs that draw nothing leave the screen the run found: 40 columns, the cursor on row 5.
  SimOptions options;
  options.whole_run = false;
  options.ops = {"date_string"};
  options.config.text_mode.width = 40;
  options.config.text_mode.cursor_row = 5;
  char folder[] = "/tmp/sim_screen_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  options.screen_file = std::string(folder) + "/screen.txt";
  Simulation simulation = simulate(options);
  // With no frame recorded, what the file holds can only come from the screen the run started
  // with.
  ASSERT_TRUE(simulation.machine->frames().empty());
  EXPECT_EQ(write_outputs(options, simulation), std::nullopt);
  std::ifstream written(*options.screen_file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(written, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 52u);  // 25 rows of text, a blank line, 25 of attributes, the last
  EXPECT_EQ(lines[0], std::string(40, ' '));
  // The cursor is written row first, then column: row 5 as set above, column 1 because nothing was
  // printed.
  EXPECT_EQ(lines.back(), "border 0 cursor 5 1");
  std::filesystem::remove_all(folder);
}

// check_op returns a complaint, or nothing when the operation is acceptable. Doubled, trailing or
// absent text is fine for print_text, and set_color takes a lone "-" in an argument's place, which
// print_integer refuses above.
TEST(SimOptions, OpsKeepTheirTextVerbatim) {
  EXPECT_FALSE(check_op("print_text  two  blanks ").has_value());
  EXPECT_FALSE(check_op("print_text").has_value());
  EXPECT_FALSE(check_op("set_color - 1").has_value());
  EXPECT_TRUE(check_op("set_color 1 x").has_value());
}

}  // namespace
}  // namespace app
