#include "app/sim_options.h"

#include <gtest/gtest.h>

#include "app/sim_ops.h"

namespace app {
namespace {

std::optional<SimOptions> parse(std::vector<std::string> words, std::string& error) {
  std::vector<char*> argv;
  static std::string program = "greeting-sim";
  argv.push_back(program.data());
  for (std::string& word : words) argv.push_back(word.data());
  bool exit_now = false;
  return parse_sim_options(static_cast<int>(argv.size()), argv.data(), error, exit_now);
}

TEST(SimOptions, ReadsTheMachine) {
  std::string error;
  auto options = parse({"run", "--date", "07-01-2026", "--time", "00:00:54.50", "--keys",
                        "3:12-20-2026{enter}", "--display", "cga", "--text-width", "40",
                        "--cursor-row", "25", "--env", "COMSPEC=/bin/true", "--max-seconds", "20"},
                       error);
  ASSERT_TRUE(options.has_value()) << error;
  const platform::sim::SimConfig& config = options->config;
  EXPECT_TRUE(options->whole_run);
  EXPECT_EQ(config.start, (platform::LocalTime{2026, 7, 1, 0, 0, 54, 50}));
  ASSERT_EQ(config.keys.size(), 1u);
  EXPECT_EQ(config.keys[0].from_seconds, 3.0);
  EXPECT_EQ(config.keys[0].keys.size(), 11u);
  EXPECT_EQ(config.display, platform::DisplayClass::cga);
  EXPECT_EQ(config.text_mode.width, 40);
  EXPECT_EQ(config.text_mode.cursor_row, 25);
  EXPECT_EQ(config.environment, std::vector<std::string>{"COMSPEC=/bin/true"});
  EXPECT_EQ(config.max_seconds, 20.0);
}

TEST(SimOptions, RefusesWhatCannotBeRun) {
  const std::vector<std::vector<std::string>> bad = {
      {"run", "--date", "02-30-2026"}, {"run", "--date", "2026-12-20"},
      {"run", "--time", "24:00:00"},   {"run", "--keys", "abc"},
      {"run", "--keys", "1:{tab}"},    {"run", "--display", "hercules"},
      {"run", "--text-width", "64"},   {"run", "--env", "NOEQUALS"},
      {"ops", "no_such_op"},           {"ops", "set_color x"},
      {"ops", "print_integer"},        {"ops", "locate 1 2 3 4 5 6"},
      {"ops", "print_integer -"},      {"walk"},
  };
  for (const std::vector<std::string>& words : bad) {
    std::string error;
    EXPECT_FALSE(parse(words, error).has_value()) << words.back();
    EXPECT_FALSE(error.empty()) << words.back();
  }
}

TEST(SimOptions, OpsKeepTheirTextVerbatim) {
  EXPECT_FALSE(check_op("print_text  two  blanks ").has_value());
  EXPECT_FALSE(check_op("print_text").has_value());
  EXPECT_FALSE(check_op("set_color - 1").has_value());
  EXPECT_TRUE(check_op("set_color 1 x").has_value());
}

}  // namespace
}  // namespace app
