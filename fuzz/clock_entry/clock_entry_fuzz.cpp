// The DATE and TIME commands' entry: the two readers against a plain model of what they accept
// (written as patterns, a different way from the readers' own), and the whole of both commands
// on the simulated machine, typed key by key or read from redirected input, after which the
// clock must hold a date and time the system can have.
#include <cstdint>
#include <optional>
#include <regex>
#include <string>

#include "../fuzz_support.h"
#include "dos_shell/clock_entry.h"
#include "greeting/system.h"
#include "host/run_end.h"
#include "machines/sim/simulated_machine.h"

namespace {

using dos_shell::TimeOfDay;

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

std::optional<platform::CivilDate> model_date(const std::string& text) {
  static const std::regex pattern(R"(^ *([0-9]{1,2})[-/.]([0-9]{1,2})[-/.]([0-9]{2}|[0-9]{4}) *$)");
  std::smatch parts;
  if (!std::regex_match(text, parts, pattern)) return std::nullopt;
  const int month = std::stoi(parts[1]);
  const int day = std::stoi(parts[2]);
  int year = std::stoi(parts[3]);
  if (parts[3].length() == 2) year += year >= 80 ? 1900 : 2000;
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
      day > days_in(year, month)) {
    return std::nullopt;
  }
  return platform::CivilDate{year, month, day};
}

std::optional<TimeOfDay> model_time(const std::string& text) {
  static const std::regex pattern(
      R"(^ *([0-9]{1,2})(:([0-9]{1,2})(:([0-9]{1,2})(\.([0-9]{1,2}))?)?)? *$)");
  std::smatch parts;
  if (!std::regex_match(text, parts, pattern)) return std::nullopt;
  auto number = [&](int group) { return parts[group].matched ? std::stoi(parts[group]) : 0; };
  TimeOfDay time{number(1), number(3), number(5), number(7)};
  if (parts[7].length() == 1) time.hundredths *= 10;
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  return time;
}

// Both commands on a fresh machine, their answers typed or read from standard input.
void run_commands(std::string_view answers, bool redirected) {
  machines::sim::SimConfig config;
  config.start = {1980, 1, 1, 0, 0, 10, 0};
  if (redirected) {
    config.stdin_text = std::string(answers);
  } else {
    machines::sim::KeyScript script;
    for (char byte : answers) {
      using Key = machines::sim::ScriptedKey;
      // Two bytes stand for the keys that make no character of their own.
      if (byte == '\x02') {
        script.keys.push_back({Key::Kind::break_key, 0});
      } else if (byte == '\x04') {
        script.keys.push_back({Key::Kind::no_character, 0});
      } else {
        script.keys.push_back({Key::Kind::character, static_cast<std::uint8_t>(byte)});
      }
    }
    config.keys.push_back(std::move(script));
  }
  machines::sim::SimulatedMachine machine(config);
  greeting::System system(machine);
  try {
    system.run([&] {
      system.shell.run_command("DATE");
      system.shell.run_command("TIME");
    });
  } catch (const machines::sim::Timeout&) {
    // The typed keys ran out while a command was waiting for more.
  }
  const platform::LocalTime now = machine.local_now();
  fuzz::check(now.year >= 1980 && now.year <= 2100, "the clock holds a year it can have");
  fuzz::check(platform::valid_date(now.year, now.month, now.day), "the clock holds a real date");
  fuzz::check(now.hour < 24 && now.minute < 60 && now.second < 60 && now.hundredths < 100,
              "the clock holds a real time of day");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The patterns are for entries as long as a line can be; beyond that only the readers run.
  if (text.size() <= 64) {
    fuzz::check(dos_shell::parse_date_entry(text) == model_date(text),
                "the date reader accepts what the model does");
    fuzz::check(dos_shell::parse_time_entry(text) == model_time(text),
                "the time reader accepts what the model does");
  } else {
    dos_shell::parse_date_entry(text);
    dos_shell::parse_time_entry(text);
  }
  run_commands(text, data[0] & 1);
  return 0;
}
