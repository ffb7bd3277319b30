// The three processes of a run as a user starts one, for the tests of the terminal given back:
//
//   shell TEXT    started on the terminal as a session leader (standard input, output and error
//                 the terminal, fd 3 a pipe for its reports, fd 4 a pipe for its commands). It
//                 makes the terminal its own, starts "wrapper" as a job of its own in the
//                 foreground and waits for it as a shell does: it reports "wrapper PID",
//                 "stopped", "exited N" or "killed N" on fd 3 and, while the job is stopped,
//                 reads "fg" from fd 4 and brings it back into the foreground.
//   deaf-shell TEXT  "shell", but the shell ignores the hang-up, so that a terminal that goes away
//                 sends the job no SIGHUP: only the terminal's end tells it.
//   wrapper TEXT  starts "program" and waits for it, as faketime does: it does not watch for
//                 stops and ends as the program ended.
//   alone TEXT    started as "shell" is, but makes the terminal its own and becomes "program"
//                 itself, as the first program of a terminal window does: no shell looks after
//                 its process group.
//   program TEXT  the real machine on the terminal, showing TEXT on row 3 of a blue screen. It
//                 reports "program PID" on fd 3. The keys: k keeps "*Break*" for after the run,
//                 q ends the run, a aborts, r shows the screen again with row 4 "again"; a press
//                 that leaves no key in the buffer shows "pressed N" there, N the presses so far.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machines/real/audio/timer_tick_source.h"
#include "machines/real/coordinator/real_machine.h"

namespace {

constexpr int report_fd = 3;
constexpr int command_fd = 4;

void report(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] ssize_t ignored = write(report_fd, text.data(), text.size());
}

[[noreturn]] void run_self(const char* self, const char* mode, const char* text) {
  execl(self, self, mode, text, static_cast<char*>(nullptr));
  std::perror("exec");
  _exit(127);
}

// Ends as the child ended: with its code, or by its signal.
[[noreturn]] void end_as(int status) {
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

int shell(const char* self, const char* text, bool deaf) {
  if (deaf) signal(SIGHUP, SIG_IGN);
  if (ioctl(STDIN_FILENO, TIOCSCTTY, 0) != 0) {
    std::perror("TIOCSCTTY");
    return 1;
  }
  // A shell puts jobs into the foreground from the background, where that would stop it.
  signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    run_self(self, "wrapper", text);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  report("wrapper " + std::to_string(job));
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) return 1;
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      report("stopped");
      char command[16] = {};
      if (read(command_fd, command, sizeof command - 1) <= 0) return 1;
      if (std::strncmp(command, "fg", 2) != 0) return 1;
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      continue;
    }
    if (WIFEXITED(status)) report("exited " + std::to_string(WEXITSTATUS(status)));
    if (WIFSIGNALED(status)) report("killed " + std::to_string(WTERMSIG(status)));
    return 0;
  }
}

int wrapper(const char* self, const char* text) {
  const pid_t program = fork();
  if (program == 0) run_self(self, "program", text);
  int status = 0;
  while (waitpid(program, &status, 0) < 0) {
  }
  end_as(status);
}

platform::TextFrame screen_with(const std::string& text, const std::string& row_4 = "") {
  platform::TextFrame frame;
  frame.cells.assign(platform::TextFrame::rows * 80, platform::TextCell{' ', 0x1F});
  frame.border = 3;
  auto print = [&frame](int row, const std::string& line) {
    for (std::size_t index = 0; index < line.size() && index < 80; ++index) {
      frame.cells[(row - 1) * 80 + index].character = static_cast<std::uint8_t>(line[index]);
    }
  };
  print(3, text);
  print(4, row_4);
  return frame;
}

int program(const std::string& text) {
  report("program " + std::to_string(getpid()));
  machines::real::coordinator::RealMachineOptions options;
  options.tick_source = std::make_unique<machines::real::audio::TimerTickSource>();
  options.settings.display = machines::real::coordinator::DisplayChoice::terminal;
  machines::real::coordinator::RealMachine machine(std::move(options));
  machine.present(screen_with(text));
  std::uint64_t presses = 0;
  for (;;) {
    machine.wait(platform::no_deadline);
    // A press that leaves nothing in the buffer (Shift by itself, say) says so.
    const std::uint64_t pressed = machine.keyboard().press_count();
    if (pressed != presses && !machine.keyboard().has_key()) {
      machine.present(screen_with(text, "pressed " + std::to_string(pressed)));
    }
    presses = pressed;
    while (machine.keyboard().has_key()) {
      switch (machine.keyboard().read_key().value_or(0)) {
        case 'k':
          machine.keep_after_run("*Break*");
          break;
        case 'q':
          machine.finish();
          return 0;
        case 'a':
          std::abort();
        case 'r':
          machine.present(screen_with(text, "again"));
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  if (mode == "shell" || mode == "deaf-shell") return shell(argv[0], argv[2], mode == "deaf-shell");
  if (mode == "alone") {
    if (ioctl(STDIN_FILENO, TIOCSCTTY, 0) != 0) return 1;
    run_self(argv[0], "program", argv[2]);
  }
  if (mode == "wrapper") return wrapper(argv[0], argv[2]);
  if (mode == "program") return program(argv[2]);
  return 2;
}
