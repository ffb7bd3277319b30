#include "dos_shell/clock_commands.h"

#include <string>

#include "dos_shell/clock_entry.h"
#include "dos_shell/console_text.h"
#include "dos_shell/shell_texts.h"

namespace dos_shell {

CommandEnd run_date_command(ShellContext& shell) {
  write_text(shell.console, current_date_label);
  write_line(shell.console, current_date_text(shell.machine.local_now()));
  for (;;) {
    write_text(shell.console, new_date_prompt);
    EnteredLine answer = shell.editor.read_line(date_answer_characters);
    if (answer.ending == LineEnding::interrupted) return CommandEnd::interrupted;
    if (trim_blanks(answer.text).empty()) return CommandEnd::finished;
    std::optional<platform::CivilDate> date = parse_date_entry(answer.text);
    if (!date) {
      write_line(shell.console, invalid_date_text);
      continue;
    }
    // The clock is read again now, after the user's answer, so the time of day is not set back
    // by however long the answer took.
    shell.machine.set_local_time(with_date(shell.machine.local_now(), *date));
    return CommandEnd::finished;
  }
}

CommandEnd run_time_command(ShellContext& shell) {
  write_text(shell.console, current_time_label);
  write_line(shell.console, current_time_text(shell.machine.local_now()));
  for (;;) {
    write_text(shell.console, new_time_prompt);
    EnteredLine answer = shell.editor.read_line(time_answer_characters);
    if (answer.ending == LineEnding::interrupted) return CommandEnd::interrupted;
    if (trim_blanks(answer.text).empty()) return CommandEnd::finished;
    std::optional<TimeOfDay> time = parse_time_entry(answer.text);
    if (!time) {
      write_line(shell.console, invalid_time_text);
      continue;
    }
    // The date is read at the moment of setting, so an answer typed across midnight keeps the
    // new day.
    shell.machine.set_local_time(with_time_of_day(shell.machine.local_now(), *time));
    return CommandEnd::finished;
  }
}

}  // namespace dos_shell
