/*
 * Builds an argument list from a command tail, spawns the program with it and blocks until that
 * child ends. Two guard objects live through the whole run: one makes this process ignore the
 * terminal's interrupt keys, the other holds the signal state the child starts with. Their
 * destructors undo both on every return, a failed start included. The result tells only whether
 * the program started; its exit status is not passed on.
 */
#include "platform/real/program_runner.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace platform::real {

std::vector<std::string> program_arguments(const std::string& path, const std::string& tail) {
  std::string text = tail;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::vector<std::string> arguments{path};
  if (text.empty()) return arguments;
  // The prefix must match exactly, capital C and one space. "/C dir *.txt" gives the path, "/C"
  // and "dir *.txt", spaces kept inside the last argument; "/c dir" stays a single argument.
  if (text.size() >= 3 && text.compare(0, 3, "/C ") == 0) {
    arguments.push_back("/C");
    arguments.push_back(text.substr(3));
  } else {
    arguments.push_back(text);
  }
  return arguments;
}

ProgramStart start_failure_of(int error_number) {
  return error_number == ENOMEM ? ProgramStart::not_enough_memory : ProgramStart::not_startable;
}

namespace {

// SIGINT and SIGQUIT ignored for as long as it lives, their former handling put back after.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The former handling is saved here for the destructor to restore, so an earlier handler comes
    // back and not merely the default.
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// The child's starting state: every signal unblocked, and those this process ignores back to
// their defaults (handled ones return to their defaults by themselves).
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    // SIGINT and SIGQUIT have to be listed because InterruptsIgnored is already in force at the
    // spawn, and an ignored signal stays ignored in the new program: Ctrl+C would not end it.
    for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) {
      sigaddset(&defaults, signal_number);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Without these flags posix_spawn would disregard both sets stored above.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

ProgramStart run_and_wait(const std::string& path, const std::string& tail) {
  std::vector<std::string> arguments = program_arguments(path, tail);
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must stay alive and unchanged until
  // posix_spawn returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Ignoring begins before the spawn, so there is no moment when the child runs and Ctrl+C could
  // still end this process.
  InterruptsIgnored interrupts_ignored;
  SpawnAttributes attributes;
  pid_t child = 0;
  // posix_spawn, not posix_spawnp: the path is used as it is, never searched for.
  const int error_number =
      posix_spawn(&child, path.c_str(), nullptr, attributes.get(), argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno; after a failure there is no
  // child to wait for.
  if (error_number != 0) return start_failure_of(error_number);
  int status = 0;
  // A signal handled here can interrupt the wait, which is then taken up again; any other error
  // ends it.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return ProgramStart::started;
}

}  // namespace platform::real
