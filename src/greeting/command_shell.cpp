#include "greeting/command_shell.h"

#include "dos_shell/command_processor.h"
#include "host/run_end.h"
#include "music/music.h"
#include "screen/screen.h"

namespace greeting {

std::optional<std::string> command_tail(std::string_view command) {
  if (command.size() > longest_command) return std::nullopt;
  if (command.empty()) return std::string();
  return "/C " + std::string(command);
}

std::string command_processor_path(const std::vector<std::string>& environment) {
  constexpr std::string_view prefix = "COMSPEC=";
  for (const std::string& entry : environment) {
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  }
  return std::string(default_command_processor);
}

void CommandShell::run_command(std::string_view command) {
  std::optional<std::string> tail = command_tail(command);
  if (!tail) host::raise_failure(host::failure::illegal_function_call);
  const std::string path = command_processor_path(machine_.environment());

  // Stepping aside: no music may sound while the command runs. A break marked before it belongs
  // to the program, not to the command: the command must not take it for its own interrupt, and
  // the run still ends with it at the next check point.
  platform::KeyboardBuffer& keyboard = machine_.keyboard();
  const bool break_marked = keyboard.break_pending();
  keyboard.clear_break();
  music_.stop_tones();
  music_.release_queue_area();
  screen_.show_cursor(true);
  machine_.present_pending();

  platform::ProgramStart start =
      path == default_command_processor
          ? dos_shell::run_command_processor(machine_, *tail, screen_.program_console())
          : machine_.run_program(path, *tail, screen_.program_console());

  // Taking everything back, whether or not the command could start. A break typed while the
  // command ran was the command's, whether it took it or not.
  keyboard.clear_break();
  if (break_marked) keyboard.mark_break();
  screen_.program_ended();
  music_.acquire_queue_area();

  switch (start) {
    case platform::ProgramStart::started:
      // A command that met the end of redirected input had no one to answer it: asked again, it
      // would only meet the end again, for ever.
      if (machine_.stdin_ended()) host::raise_failure(host::failure::input_past_end);
      break;
    case platform::ProgramStart::not_enough_memory:
      host::raise_failure(host::failure::out_of_memory);
    case platform::ProgramStart::not_startable:
      host::raise_failure(host::failure::illegal_function_call);
  }
}

}  // namespace greeting
