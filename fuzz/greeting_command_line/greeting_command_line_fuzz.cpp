// greeting's whole command line, any words at all (the input cut at its zero bytes, as argv
// is): it is read as the program reads it, and what it comes to holds. A run to make has its
// values in their ranges and settings the machine takes; an answer is text to print; a refusal
// is one line with nothing in it that could act on a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "../fuzz_support.h"
#include "app/greeting_options.h"
#include "machines/real/coordinator/real_machine_options.h"

namespace {

// More words than this read no new part of the parser, only longer.
constexpr std::size_t most_words = 16;

bool one_printable_line(const std::string& text) {
  for (char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = fuzz::command_line_of(data, size, "greeting", most_words);
  std::vector<const char*> argv;
  for (const std::string& each : words) argv.push_back(each.c_str());
  // 20 December 2026, 10:11:12.34: a date without a year takes this one.
  constexpr platform::LocalTime now{2026, 12, 20, 10, 11, 12, 34};
  const app::CommandLine command_line =
      app::read_command_line(static_cast<int>(argv.size()), argv.data(), now);

  const int outcomes = (command_line.options ? 1 : 0) + (command_line.answer.empty() ? 0 : 1) +
                       (command_line.error.empty() ? 0 : 1);
  fuzz::check(outcomes == 1, "the command line comes to a run, an answer or a refusal");
  if (!command_line.error.empty()) {
    fuzz::check(one_printable_line(command_line.error), "a refusal is one printable line");
  }
  if (command_line.options) {
    const app::GreetingOptions& options = *command_line.options;
    fuzz::check(!options.carol || (*options.carol >= 1 && *options.carol <= 15),
                "a carol is one of the fifteen");
    fuzz::check(options.volume_percent >= 0 && options.volume_percent <= 100,
                "the volume is a percentage");
    if (options.clock_at_start) {
      const platform::LocalTime& start = *options.clock_at_start;
      fuzz::check(start.year >= 1980 && start.year <= 2099 && start.month >= 1 &&
                      start.month <= 12 && start.day >= 1 && start.day <= 31 && start.hour < 24 &&
                      start.minute < 60 && start.second < 60,
                  "the clock starts at a real moment");
    }
    const machines::real::coordinator::PlatformSettings settings =
        app::with_command_line(machines::real::coordinator::PlatformSettings{}, options);
    fuzz::check(settings.sound.mute == options.mute, "the sound is as the command line says");
  }
  return 0;
}
