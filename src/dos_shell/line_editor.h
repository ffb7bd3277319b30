// Reading one answer or command line with the editing of the period's command processor: typed
// characters are echoed, Backspace takes the last one back, Escape cancels the line, Enter ends
// it, and a line that is full beeps instead of growing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace dos_shell {

enum class LineEnding {
  enter,         // the user ended the line
  interrupted,   // Ctrl+Break or Ctrl+C: the command is to end, "^C" is already shown
  end_of_input,  // redirected standard input has no more lines
};

struct EnteredLine {
  std::string text;
  LineEnding ending = LineEnding::enter;
};

// Keys come from the machine's keyboard buffer when standard input is the console, so a key
// typed before the command started is its first character; otherwise whole lines come from
// standard input and go through the same editing, echoed once as if they had been typed.
class LineEditor {
 public:
  LineEditor(platform::Machine& machine, platform::ProgramConsole& console);

  // Reads one line at the cursor, holding at most `max_characters`, and fewer when the rest of
  // the screen row is shorter, so the echo never leaves the row it started on.
  EnteredLine read_line(std::size_t max_characters);

 private:
  enum class KeyOutcome { editing, entered, interrupted };

  EnteredLine read_from_keyboard();
  EnteredLine read_from_standard_input();
  void start_line();
  KeyOutcome apply_key(std::uint8_t key);
  [[nodiscard]] bool take_break();
  void interrupt();

  platform::Machine& machine_;
  platform::ProgramConsole& console_;
  std::string text_;
  std::size_t max_characters_ = 0;
  std::size_t room_ = 0;  // characters the current line may hold
};

}  // namespace dos_shell
