#include "dos_shell/command_processor.h"

#include <optional>
#include <string_view>

#include "dos_shell/clock_commands.h"
#include "dos_shell/console_text.h"
#include "dos_shell/line_editor.h"
#include "dos_shell/shared_output_console.h"
#include "dos_shell/shell_texts.h"

namespace dos_shell {

namespace {

enum class SessionStep { go_on, exit };

// Carries out one command line. Every command but EXIT is followed by a blank line, as the
// period's processor left one before its next prompt; an empty line is only a new prompt.
SessionStep carry_out(ShellContext& shell, std::string_view command_line) {
  std::string command = upper_case(trim_blanks(command_line));
  if (command.empty()) return SessionStep::go_on;
  if (command == exit_command_word) return SessionStep::exit;
  if (command == date_command_word) {
    run_date_command(shell);
  } else if (command == time_command_word) {
    run_time_command(shell);
  } else {
    write_line(shell.console, bad_command_text);
  }
  write_text(shell.console, line_end);
  return SessionStep::go_on;
}

// The command after a "/C" switch at the start of the tail, blanks before it allowed.
std::optional<std::string_view> single_command(std::string_view tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  tail.remove_prefix(start);
  if (tail.size() < 2 || tail[0] != '/' || (tail[1] != 'C' && tail[1] != 'c')) return std::nullopt;
  return tail.substr(2);
}

void run_session(ShellContext& shell) {
  write_line(shell.console, banner_text);
  write_text(shell.console, line_end);
  for (;;) {
    write_text(shell.console, command_prompt);
    EnteredLine line = shell.editor.read_line(command_line_characters);
    // Without the end of input ending it, a session on a redirected input that lacks EXIT would
    // prompt forever.
    if (line.ending == LineEnding::end_of_input) return;
    if (line.ending == LineEnding::interrupted) {
      write_text(shell.console, line_end);
      continue;
    }
    if (carry_out(shell, line.text) == SessionStep::exit) return;
  }
}

}  // namespace

platform::ProgramStart run_command_processor(platform::Machine& machine, const std::string& tail,
                                             platform::ProgramConsole& screen) {
  SharedOutputConsole shared(machine, screen);
  platform::ProgramConsole& console = machine.stdout_is_console() ? screen : shared;
  LineEditor editor(machine, console);
  ShellContext shell{machine, console, editor};
  if (std::optional<std::string_view> command = single_command(tail)) {
    carry_out(shell, *command);
  } else {
    run_session(shell);
  }
  return platform::ProgramStart::started;
}

}  // namespace dos_shell
