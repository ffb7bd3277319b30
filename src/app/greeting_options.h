// greeting's command line: what the user asks of one run. With no arguments the run is the
// greeting as it always was; the options show another day, pick a carol, or say where the screen
// and the sound go.
#pragma once

#include <optional>
#include <string>

#include "machines/real/coordinator/real_machine.h"
#include "platform/machine.h"

namespace app {

struct GreetingOptions {
  // The carol (1 to 15) to play under its title line in place of the greeting.
  std::optional<int> carol;
  // The clock at the start, when --date or --time moved it; the program's own clock then runs
  // on from there, as after DATE or TIME, and the system's clock is left alone.
  std::optional<platform::LocalTime> clock_at_start;
  // Silent, with the music in its exact time.
  bool mute = false;
  int volume_percent = 100;
  std::optional<machines::real::coordinator::DisplayChoice> display;
  bool fullscreen = false;
};

// What the command line comes to: the run to make, or a text to print on standard output and
// end with exit code 0 (--help, --version, --list), or one line naming what is wrong, for
// standard error and exit code 2, with the control characters of what it quotes escaped.
struct CommandLine {
  std::optional<GreetingOptions> options;
  std::string answer;
  std::string error;
};

// Reads the command line, the program's name first. `now` is the clock's reading: a date without
// a year takes its year, a date alone its time of day, and a time alone its date.
CommandLine read_command_line(int argc, const char* const* argv, const platform::LocalTime& now);

// The platform's settings as the environment gave them, with what the command line chose in
// their place: the display (over GREETING_DISPLAY), the full-screen window and the sound.
machines::real::coordinator::PlatformSettings with_command_line(
    machines::real::coordinator::PlatformSettings settings, const GreetingOptions& options);

}  // namespace app
