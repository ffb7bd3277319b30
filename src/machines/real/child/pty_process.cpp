#include "machines/real/child/pty_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "machines/real/posix/child_group.h"

extern char** environ;

namespace machines::real::child {

platform::ProgramStart start_failure_of(int error_number) {
  switch (error_number) {
    case ENOMEM:
    case EAGAIN:
      return platform::ProgramStart::not_enough_memory;
    default:
      return platform::ProgramStart::not_startable;
  }
}

namespace {

// The child's starting state: a session of its own, so that the terminal it opens first becomes
// its controlling terminal; every signal unblocked, and those this process ignores back to their
// defaults (handled ones return to their defaults by themselves).
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal_number : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP}) {
      sigaddset(&defaults, signal_number);
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The child's descriptors: the terminal opened first, as its error output, which makes it the
// controlling terminal; then its input and output as `streams` says; nothing else of ours.
class SpawnFiles {
 public:
  SpawnFiles(const char* terminal_path, ChildStreams streams) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, terminal_path, O_RDWR, 0);
    if (streams.output == ChildOutput::screen) {
      posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDOUT_FILENO);
    }
    switch (streams.input) {
      case ChildInput::keyboard:
        posix_spawn_file_actions_adddup2(&actions_, STDERR_FILENO, STDIN_FILENO);
        break;
      case ChildInput::standard_input:
        break;
      case ChildInput::nothing:
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        break;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }
  ~SpawnFiles() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnFiles(const SpawnFiles&) = delete;
  SpawnFiles& operator=(const SpawnFiles&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A terminal that no pseudo-terminal can be had for is a start that wants resources.
platform::ProgramStart terminal_failure_of(int error_number) {
  return error_number == ENOMEM || error_number == EAGAIN || error_number == ENOSPC
             ? platform::ProgramStart::not_enough_memory
             : platform::ProgramStart::not_startable;
}

}  // namespace

PtyProcess::~PtyProcess() {
  if (child_ > 0) {
    posix::end_process_group(child_);
    child_ = -1;
  }
}

platform::ProgramStart PtyProcess::start(const std::string& path,
                                         const std::vector<std::string>& arguments, int rows,
                                         int columns, ChildStreams streams) {
  posix::OwnedFile master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.is_open()) return terminal_failure_of(errno);
  if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) return terminal_failure_of(errno);
  std::array<char, 128> terminal_path{};
  if (ptsname_r(master.get(), terminal_path.data(), terminal_path.size()) != 0) {
    return terminal_failure_of(errno);
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master.get(), TIOCSWINSZ, &size);
  fcntl(master.get(), F_SETFL, fcntl(master.get(), F_GETFL) | O_NONBLOCK);

  std::vector<std::string> argument_copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : argument_copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  SpawnFiles files(terminal_path.data(), streams);
  pid_t child = 0;
  // Watched from its first moment: no way out of the program can leave it running.
  watch_.emplace();
  // posix_spawn, not posix_spawnp: the path is used as it is, never searched for.
  const int error_number =
      posix_spawn(&child, path.c_str(), files.get(), attributes.get(), argv.data(), environ);
  if (error_number != 0) {
    watch_.reset();
    return start_failure_of(error_number);
  }
  watch_->watch(child);
  master_ = std::move(master);
  child_ = child;
  // Without a descriptor for the child's end, the end of its terminal has to tell.
  // (The C library's own pidfd_open is declared without C linkage, so the call is made direct.)
  exit_watch_ = posix::OwnedFile(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  return platform::ProgramStart::started;
}

void PtyProcess::wait() {
  if (child_ <= 0) return;
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  // What the child started in its group and left behind goes with it.
  posix::end_process_group(child_);
  child_ = -1;
  watch_.reset();
  exit_watch_.reset();
}

void PtyProcess::ask_to_end() {
  if (child_ <= 0) return;
  kill(-child_, SIGTERM);
  // A stopped member takes the request only once it runs again.
  kill(-child_, SIGCONT);
}

void PtyProcess::make_end() {
  if (child_ > 0) kill(-child_, SIGKILL);
}

}  // namespace machines::real::child
