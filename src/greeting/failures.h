// The end of a run, however it comes: the failure report, "*Break*", the key wait, and the end
// steps that silence the speaker and give the display back as it was found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/run_end.h"
#include "music/music.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace greeting {

class Failures {
 public:
  Failures(platform::Machine& machine, screen::Screen& screen, music::Music& music)
      : machine_(machine), screen_(screen), music_(music) {}

  // Performs the end steps for `end` and gives the process's exit code, which is always 0.
  int finish(const host::RunEnd& end);

  // The line of a failure report: the message, " in ", "module ", the module name, " at address "
  // and the location.
  static std::string report_line(const host::RunEnd& end);

 private:
  // Writes text one character at a time, as a console writes it: no fitting to the line.
  void write_characters(std::string_view text);
  // Asks the machine to show `line` again once the run's screen is gone, when the screen
  // showed it.
  void keep_on_console(std::string_view line);
  void key_wait();

  platform::Machine& machine_;
  screen::Screen& screen_;
  music::Music& music_;
};

}  // namespace greeting
