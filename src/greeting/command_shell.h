// Runs one command line through the command processor, as a child program, and waits for it. The
// program steps aside meanwhile: its music stops, its queue area is given back and the cursor is
// shown where the screen's cursor stands; afterwards it takes everything back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/music.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace greeting {

// The processor that stands in when the environment names none: the built-in one.
inline constexpr std::string_view default_command_processor = "\\COMMAND.COM";
inline constexpr std::size_t longest_command = 124;

// The tail the processor receives, without its closing carriage return: empty for an empty
// command, else "/C", a blank and the command; nothing for a command too long to pass.
std::optional<std::string> command_tail(std::string_view command);

// The rest of the first entry that begins exactly with "COMSPEC=", or the default.
std::string command_processor_path(const std::vector<std::string>& environment);

class CommandShell {
 public:
  CommandShell(platform::Machine& machine, screen::Screen& screen, music::Music& music)
      : machine_(machine), screen_(screen), music_(music) {}

  void run_command(std::string_view command);

 private:
  platform::Machine& machine_;
  screen::Screen& screen_;
  music::Music& music_;
};

}  // namespace greeting
