// Running a child program the way the command processor is run: the path, then "/C" and the
// command text as one argument, and nothing in between that could parse the text (no shell).
// The child gets the environment unchanged and a terminal of its own the size of the text
// screen; what it writes there lands in the screen's cells, and the keys typed meanwhile are its
// input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machines/real/child/pty_process.h"
#include "machines/real/posix/owned_file.h"
#include "platform/keyboard_buffer.h"
#include "platform/machine.h"

namespace machines::real::child {

// The argument list for a command tail: the path alone for an empty tail; the path, "/C" and
// the text for "/C text"; any other tail as one argument after the path. The carriage return
// that closes a tail is not part of any argument.
std::vector<std::string> program_arguments(const std::string& path, const std::string& tail);

// What the machine does for the runner while the child runs. Either may be left empty.
struct ProgramDisplay {
  // Shows the console's cells as they now stand.
  std::function<void()> show;
  // Brings the picture up to date by itself (a blink phase, a new terminal size) and says in
  // how many milliseconds it next wants to, or a negative number for never.
  std::function<int()> refresh;
};

class ProgramRunner {
 public:
  ProgramRunner(platform::KeyboardBuffer& keyboard, ProgramDisplay display);
  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  // Tells the runner that keys have arrived; safe to call from any thread at any time.
  void keys_arrived();

  // Starts the program on its terminal and returns when it has ended and all it wrote is on
  // the console. The cursor it leaves becomes the console's. A break typed meanwhile goes to
  // the child as its interrupt character, and characters go to it as its input when `streams`
  // gives it the keyboard; they stay in the buffer otherwise.
  platform::ProgramStart run(const std::string& path, const std::string& tail,
                             platform::ProgramConsole& console, ChildStreams streams);

 private:
  platform::KeyboardBuffer& keyboard_;
  ProgramDisplay display_;
  posix::OwnedFile keys_signal_;  // an event counter written by keys_arrived()
};

}  // namespace machines::real::child
