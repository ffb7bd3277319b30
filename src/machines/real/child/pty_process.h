// A child program on a pseudo-terminal of its own. This side keeps the master; the child gets
// the slave as its controlling terminal in a session and process group of its own, so the keys
// it is sent and the break it is sent reach it as a terminal's would, and nothing it does
// touches our terminal. Nothing of its group outlives the program: every way out ends it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "machines/real/posix/owned_file.h"
#include "machines/real/posix/signals.h"
#include "platform/machine.h"

namespace machines::real::child {

// Where the child's standard input comes from: the keys typed into the terminal, this process's
// own standard input when that is not the console (a redirected file, which a child shares as it
// would its parent's handles), or nothing at all when no keyboard is attached.
enum class ChildInput { keyboard, standard_input, nothing };

// Where the child's standard output goes: the screen, or this process's own standard output when
// that is not the console. Its error output always goes to the screen.
enum class ChildOutput { screen, standard_output };

struct ChildStreams {
  ChildInput input = ChildInput::keyboard;
  ChildOutput output = ChildOutput::screen;
};

// What a failed start means to the program: wanting memory, or a file that cannot be run.
platform::ProgramStart start_failure_of(int error_number);

class PtyProcess {
 public:
  PtyProcess() = default;
  // A child that was started and is still running is ended here, with its group.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Opens a terminal of `rows` by `columns` and starts `path` on it with `arguments` (the first
  // being the path again) and this process's environment. The path is used as it is, never
  // searched for.
  platform::ProgramStart start(const std::string& path, const std::vector<std::string>& arguments,
                               int rows, int columns, ChildStreams streams);

  // The master side, non-blocking: the child's output is read from it, its input written to it.
  int master() const { return master_.get(); }
  // Becomes readable when the child has ended; -1 where the system has no such descriptor.
  int exit_watch() const { return exit_watch_.get(); }
  bool running() const { return child_ > 0; }
  // Collects the ended child, or waits for it to end, and ends what it left running in its
  // group. Nothing happens when none is running.
  void wait();
  // Asks the child's whole group to end (SIGTERM), and later makes it (SIGKILL).
  void ask_to_end();
  void make_end();

 private:
  posix::OwnedFile master_;
  posix::OwnedFile exit_watch_;
  pid_t child_ = -1;
  // Every way out of the program ends the group while the child runs.
  std::optional<posix::ChildGroupWatch> watch_;
};

}  // namespace machines::real::child
