/*
 * Starts a program with posix_spawn and ties its life to an object, so that leaving scope kills
 * it, reaps it and closes the pipe. Both constructors build a list of file actions for the child's
 * standard streams and hand it to the shared spawn step, which leaves pid_ at -1 on failure.
 * Waiting and ending both store the raw wait status in status_, and once that is set neither
 * touches the pid again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace sound_servers {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, const std::string& log,
                           bool output_pipe) {
  int pipe_ends[2] = {-1, -1};
  // Close-on-exec keeps the pipe's own descriptors out of started programs; the copy made by dup2
  // below lacks the flag and so survives as standard output.
  if (output_pipe && ::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
  // File actions run in the order they were added: standard error is already the log when standard
  // output is copied from it.
  if (output_pipe) {
    ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  } else {
    ::posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  spawn(argv, environment, actions, nullptr);
  ::posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end too, a reader of output_ would never see the end of the
  // stream.
  if (output_pipe) {
    ::close(pipe_ends[1]);
    output_ = pipe_ends[0];
  }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment, const OnTerminal& on) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // Opened after the new session begins, the terminal becomes the session's own.
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, on.terminal.c_str(), O_RDWR, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  spawn(argv, environment, actions, &attributes);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
}

void ChildProcess::spawn(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment,
                         posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes) {
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  // The result is an error number, not -1 with errno, and the pid is not to be relied on after a
  // failure.
  if (::posix_spawnp(&pid_, args[0], &actions, attributes, args.data(), env.data()) != 0) {
    pid_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  kill();
  if (output_ >= 0) ::close(output_);
}

std::optional<int> ChildProcess::wait_for(std::chrono::milliseconds patience) {
  // A reaped pid may be given to another process, so the stored status answers later calls.
  if (status_ || pid_ <= 0) return status_;
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return status_;
    }
    // Checked after the poll, so a patience of zero still looks once.
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ChildProcess::end_with(int signal) {
  // Without this guard a failed start would pass -1 to ::kill, which signals every process the
  // user may signal.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, signal);
  int status = 0;
  if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
}

void ChildProcess::kill() {
  end_with(SIGKILL);
}

void ChildProcess::terminate() {
  end_with(SIGTERM);
}

std::optional<int> run_to_end(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment, const std::string& log) {
  ChildProcess child(argv, environment, log);
  const std::optional<int> status = child.wait_for(std::chrono::seconds(10));
  // A child still running after ten seconds is killed by the destructor on return. One ended by a
  // signal has no exit code, so it gives nothing too.
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

}  // namespace sound_servers
