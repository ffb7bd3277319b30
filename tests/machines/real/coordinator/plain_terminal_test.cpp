// A run on a terminal whose type (TERM unset, empty or "dumb") says it can neither place the
// cursor nor show colours: on a pseudo-terminal, the machine sends it no control sequence at all,
// says so once on standard error, and takes standard output for a file, so the printed text
// reaches the user as it comes. Asked for by name, or with a type that can, the terminal is drawn
// on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The notice as the terminal's output modes pass it on: its line end as a carriage return and a
// line feed.
const std::string notice =
    "greeting: the terminal's type (TERM) says it cannot place the cursor or show colours: no "
    "screen is shown, and the text is printed as it comes\r\n";
const std::string printed = "Printed text";

struct TerminalRun {
  std::string output;  // all the terminal was sent
  int exit_code = -1;  // 0 when standard output was no console to the machine
};

// The program run as a session leader on a fresh 25 by 80 pseudo-terminal with only
// `environment`.
TerminalRun run_on_terminal(const std::vector<std::string>& environment) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(slave, TIOCSWINSZ, &size);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> entries;
  for (const std::string& entry : environment) entries.push_back(const_cast<char*>(entry.c_str()));
  entries.push_back(nullptr);
  char* argv[] = {const_cast<char*>(PLAIN_TERMINAL_PROGRAM), const_cast<char*>(printed.c_str()),
                  nullptr};
  pid_t child = -1;
  const int started =
      posix_spawn(&child, PLAIN_TERMINAL_PROGRAM, &actions, &attributes, argv, entries.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(slave);
  if (started != 0) {
    close(master);
    return run;
  }
  // The master reads EIO once the program, the last to hold the terminal, has ended.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    char bytes[4096];
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) break;
    run.output.append(bytes, static_cast<std::size_t>(count));
  }
  close(master);
  int status = 0;
  if (waitpid(child, &status, WNOHANG) != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PlainTerminal, ATerminalThatCannotBeDrawnOnGetsThePrintedTextAndOneNotice) {
  const std::vector<std::string> environments[] = {
      {},
      {"TERM="},
      {"TERM=dumb"},
      // A desktop opens no window either: the user sits at the terminal.
      {"TERM=dumb", "DISPLAY=:99"},
  };
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(::testing::PrintToString(environment));
    const TerminalRun run = run_on_terminal(environment);
    EXPECT_EQ(run.exit_code, 0) << "standard output was taken for the console";
    EXPECT_EQ(run.output, notice + printed);
  }
}

TEST(PlainTerminal, ATerminalAskedForOrAbleIsDrawnOn) {
  const std::vector<std::string> environments[] = {
      {"TERM=dumb", "GREETING_DISPLAY=terminal"},
      {"TERM=xterm-256color"},
  };
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(::testing::PrintToString(environment));
    const TerminalRun run = run_on_terminal(environment);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(count_of(run.output, notice), 0u);
    // The screen, on the terminal's alternate screen.
    EXPECT_EQ(count_of(run.output, "\x1b[?1049h"), 1u);
    EXPECT_NE(run.output.find("xxxxxxxx"), std::string::npos);
  }
}

}  // namespace
