// The DATE and TIME commands: show the clock's current value, ask for a new one until the answer
// is valid or empty, and set the clock.
#pragma once

#include "dos_shell/line_editor.h"
#include "platform/machine.h"

namespace dos_shell {

// What a command runs on: the machine whose clock it sets, the console it writes to and the
// editor that reads the user's answers.
struct ShellContext {
  platform::Machine& machine;
  platform::ProgramConsole& console;
  LineEditor& editor;
};

enum class CommandEnd { finished, interrupted };

// An empty answer keeps the date; a valid one becomes the date, the time of day running on.
CommandEnd run_date_command(ShellContext& shell);
// An empty answer keeps the time; a valid one becomes the time of day, the date kept.
CommandEnd run_time_command(ShellContext& shell);

}  // namespace dos_shell
