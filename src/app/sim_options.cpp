#include "app/sim_options.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/sim_ops.h"
#include "platform/calendar.h"

namespace app {

namespace {

bool parse_number(const std::string& text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// MM-DD-YYYY
bool parse_date(const std::string& text, platform::LocalTime& time) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  int month = 0, day = 0, year = 0;
  if (!parse_number(text.substr(0, 2), month) || !parse_number(text.substr(3, 2), day) ||
      !parse_number(text.substr(6, 4), year) || !platform::valid_date(year, month, day)) {
    return false;
  }
  time.year = year;
  time.month = month;
  time.day = day;
  return true;
}

// HH:MM:SS[.hh]
bool parse_time(const std::string& text, platform::LocalTime& time) {
  if ((text.size() != 8 && text.size() != 11) || text[2] != ':' || text[5] != ':') return false;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  if (!parse_number(text.substr(0, 2), hour) || !parse_number(text.substr(3, 2), minute) ||
      !parse_number(text.substr(6, 2), second)) {
    return false;
  }
  if (text.size() == 11 && (text[8] != '.' || !parse_number(text.substr(9, 2), hundredths))) {
    return false;
  }
  if (hour > 23 || minute > 59 || second > 59 || hundredths > 99 || hour < 0 || minute < 0 ||
      second < 0 || hundredths < 0) {
    return false;
  }
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.hundredths = hundredths;
  return true;
}

// SECONDS:KEYS
bool parse_keys(const std::string& text, platform::sim::KeyScript& script) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string seconds = text.substr(0, colon);
  double from = 0;
  auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), from);
  if (error != std::errc() || end != seconds.data() + seconds.size() || from < 0) return false;
  std::optional<std::vector<platform::sim::ScriptedKey>> keys =
      platform::sim::parse_key_script(std::string_view(text).substr(colon + 1));
  if (!keys) return false;
  script = {from, std::move(*keys)};
  return true;
}

}  // namespace

std::optional<SimOptions> parse_sim_options(int argc, char** argv, std::string& error,
                                            bool& exit_now) {
  CLI::App cli{"Runs the greeting, or single operations of it, on a simulated machine."};
  cli.require_subcommand(1, 1);
  std::string date = "12-20-2026", time = "10:00:00.00", display = "vga", stdin_file;
  std::vector<std::string> keys, environment;
  int text_width = 80, cursor_row = 1;
  double max_seconds = 900;
  SimOptions options;

  auto add_common = [&](CLI::App* command) {
    command->add_option("--date", date, "the clock's date at start, MM-DD-YYYY");
    command->add_option("--time", time, "the clock's time at start, HH:MM:SS[.hh]");
    command->add_option("--keys", keys, "SECONDS:KEYS, typed one per clock tick from then on");
    command->add_option("--stdin", stdin_file, "standard input is this file");
    command->add_option("--stdout", options.stdout_file, "standard output goes to this file");
    command->add_option("--display", display, "vga, ega, mcga, cga or mono")
        ->check(CLI::IsMember({"vga", "ega", "mcga", "cga", "mono"}));
    command->add_option("--text-width", text_width, "the text mode's width at start")
        ->check(CLI::IsMember({40, 80}));
    command->add_option("--cursor-row", cursor_row, "the cursor's row at start")
        ->check(CLI::Range(1, 25));
    command->add_option("--env", environment, "an environment entry NAME=VALUE");
    command->add_option("--screen", options.screen_file, "the last frame, .json, .txt or .png");
    command->add_option("--frames", options.frames_directory, "every distinct frame into DIR");
    command->add_option("--tones", options.tones_file, "the tone trace as CSV");
    command->add_option("--wav", options.wav_file, "the sound, 48 kHz mono 16-bit");
    command->add_option("--max-seconds", max_seconds, "give up after this many virtual seconds")
        ->check(CLI::PositiveNumber);
  };
  CLI::App* run = cli.add_subcommand("run", "one whole run of the greeting");
  CLI::App* ops = cli.add_subcommand("ops", "the given operations, in order, on a fresh system");
  add_common(run);
  add_common(ops);
  ops->add_option("op", options.ops, "an operation: NAME ARG ARG, - for a left-out one")
      ->required();

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    std::fputs(cli.help().c_str(), stdout);
    exit_now = true;
    return std::nullopt;
  } catch (const CLI::ParseError& parse_error) {
    error = parse_error.what();
    return std::nullopt;
  }

  options.whole_run = run->parsed();
  platform::sim::SimConfig& config = options.config;
  if (!parse_date(date, config.start)) {
    error = "--date wants a real date as MM-DD-YYYY: " + date;
    return std::nullopt;
  }
  if (!parse_time(time, config.start)) {
    error = "--time wants HH:MM:SS or HH:MM:SS.hh: " + time;
    return std::nullopt;
  }
  for (const std::string& text : keys) {
    platform::sim::KeyScript script;
    if (!parse_keys(text, script)) {
      error = "--keys wants SECONDS:KEYS with known {names}: " + text;
      return std::nullopt;
    }
    config.keys.push_back(std::move(script));
  }
  if (!stdin_file.empty()) {
    std::ifstream in(stdin_file, std::ios::binary);
    if (!in) {
      error = "--stdin cannot read " + stdin_file;
      return std::nullopt;
    }
    config.stdin_text = std::string(std::istreambuf_iterator<char>(in), {});
  }
  config.stdout_redirected = options.stdout_file.has_value();
  static const std::pair<std::string_view, platform::DisplayClass> classes[] = {
      {"vga", platform::DisplayClass::vga},
      {"ega", platform::DisplayClass::ega},
      {"mcga", platform::DisplayClass::mcga},
      {"cga", platform::DisplayClass::cga},
      {"mono", platform::DisplayClass::mono}};
  for (auto [name, display_class] : classes) {
    if (name == display) config.display = display_class;
  }
  config.text_mode.width = text_width;
  config.text_mode.cursor_row = cursor_row;
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos) {
      error = "--env wants NAME=VALUE: " + entry;
      return std::nullopt;
    }
  }
  config.environment = environment;
  config.max_seconds = max_seconds;
  for (const std::string& op : options.ops) {
    if (std::optional<std::string> reason = check_op(op)) {
      error = *reason;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace app
