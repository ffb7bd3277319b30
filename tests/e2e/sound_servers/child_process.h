// A program the server tests start, with an environment of their own, its output in a log
// file, and torn down by its own pid however the test ends.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sound_servers {

class ChildProcess {
 public:
  // Starts `argv` (its first word found on PATH) with `environment` (NAME=VALUE entries),
  // standard input from /dev/null and both outputs appended to `log`. With `output_pipe`,
  // standard output comes to output() instead.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& log, bool output_pipe = false);
  // Starts `argv` in a session of its own on the terminal `terminal` (a pseudo-terminal's
  // other end), its controlling terminal, standard input and both outputs.
  struct OnTerminal {
    std::string terminal;
  };
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const OnTerminal& on);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int output() const { return output_; }
  // The exit status once it has ended, within `patience`; nothing while it runs on.
  std::optional<int> wait_for(std::chrono::milliseconds patience);
  // Ends it at once (SIGKILL) and waits for it.
  void kill();
  // Asks it to end (SIGTERM) and waits for it.
  void terminate();

 private:
  void end_with(int signal);
  void spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes);

  pid_t pid_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

// Runs `argv` to its end, within ten seconds; its exit status, or nothing.
std::optional<int> run_to_end(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment, const std::string& log);

}  // namespace sound_servers
