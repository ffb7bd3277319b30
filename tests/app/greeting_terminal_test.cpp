// The greeting program itself on a pseudo-terminal, started by a shell as a user starts it, in the
// ways the world around it can be odd: standard handles closed, too few descriptors. Each run is
// the real program in real time; the terminal here answers none of its questions, and the model
// terminal shows what it draws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../machines/real/terminal/terminal_model.h"

extern char** environ;

namespace {

using machines::real::testing::TerminalModel;

constexpr int rows = 25;
constexpr int columns = 80;
constexpr auto patience = std::chrono::seconds(20);

// Once the terminal shows `shown` (anywhere on it) and `ready` says so, when given, `typed` is
// typed, then the program is sent `signal_number`, when not 0.
struct Step {
  std::string shown{};
  std::string typed{};
  std::function<bool()> ready{};
  int signal_number = 0;
  // When not 0, the bytes are typed one at a time this far apart, as from a terminal far away.
  int milliseconds_between_bytes = 0;
};

struct Outcome {
  std::string output;  // every byte the terminal was sent
  std::size_t steps_taken = 0;
  bool ended = false;  // within the patience
  int status = -1;     // the shell's, which ends as the program did
  termios modes_before{};
  termios modes_after{};
};

bool shows(const TerminalModel& model, const std::string& text) {
  for (int row = 1; row <= rows; ++row) {
    if (model.row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Runs `line` with sh on a fresh terminal, whose session it leads; $GREETING names the program,
// which `line` runs with exec, and `environment` is added to the few entries it has.
Outcome run_on_terminal(const std::string& line, std::vector<Step> steps = {},
                        const std::vector<std::string>& environment_added = {}) {
  Outcome outcome;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return outcome;
  const std::string slave_path = ptsname(master);
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ioctl(master, TIOCSWINSZ, &size);
  tcgetattr(master, &outcome.modes_before);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened first in a session of its own, the terminal becomes the controlling one.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave_path.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  // Nothing of the test's own, so that the program's descriptors are its own.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const std::string greeting = std::string("GREETING=") + GREETING_PROGRAM;
  std::vector<char*> environment{const_cast<char*>(greeting.c_str()),
                                 const_cast<char*>("TERM=xterm-256color"),
                                 const_cast<char*>("PATH=/usr/bin:/bin")};
  for (const std::string& entry : environment_added) {
    environment.push_back(const_cast<char*>(entry.c_str()));
  }
  environment.push_back(nullptr);
  char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                  const_cast<char*>(line.c_str()), nullptr};
  pid_t shell = -1;
  const int started =
      posix_spawn(&shell, "/bin/sh", &actions, &attributes, argv, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) {
    close(master);
    return outcome;
  }

  TerminalModel model(rows, columns);
  // What the terminal is sent within `milliseconds`, kept in the outcome too.
  const auto read_some = [&outcome](int fd, int milliseconds) {
    pollfd watched{fd, POLLIN, 0};
    if (poll(&watched, 1, milliseconds) <= 0) return std::string();
    char bytes[4096];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count <= 0) return std::string();
    outcome.output.append(bytes, static_cast<std::size_t>(count));
    return std::string(bytes, static_cast<std::size_t>(count));
  };
  std::size_t next_step = 0;
  const auto give_up = std::chrono::steady_clock::now() + patience;
  int status = 0;
  while (std::chrono::steady_clock::now() < give_up) {
    if (next_step < steps.size() && shows(model, steps[next_step].shown) &&
        (!steps[next_step].ready || steps[next_step].ready())) {
      const Step& step = steps[next_step++];
      if (step.milliseconds_between_bytes == 0) {
        if (write(master, step.typed.data(), step.typed.size()) < 0) break;
      }
      for (std::size_t at = 0; step.milliseconds_between_bytes != 0 && at < step.typed.size();
           ++at) {
        if (write(master, &step.typed[at], 1) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(step.milliseconds_between_bytes));
      }
      if (step.signal_number != 0) kill(shell, step.signal_number);
      outcome.steps_taken = next_step;
    }
    if (waitpid(shell, &status, WNOHANG) == shell) {
      outcome.ended = true;
      outcome.status = status;
      break;
    }
    model.feed(read_some(master, 20));
  }
  // What the program wrote just before its end.
  while (!read_some(master, 50).empty()) {
  }
  tcgetattr(master, &outcome.modes_after);
  if (!outcome.ended) {
    kill(-shell, SIGKILL);
    waitpid(shell, nullptr, 0);
  }
  close(master);
  return outcome;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

TEST(GreetingOnATerminal, AClosedStandardInputReadsAsAnEmptyOne) {
  const Outcome outcome = run_on_terminal("exec \"$GREETING\" --date 01-01-1980 --mute <&-");
  ASSERT_TRUE(outcome.ended) << "the run never ended";
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
  // The request asked, and its input was at its end at once, as from /dev/null.
  EXPECT_NE(outcome.output.find("Input past end"), std::string::npos);
  EXPECT_TRUE(same_modes(outcome.modes_before, outcome.modes_after));
}

TEST(GreetingOnATerminal, AClosedStandardOutputIsNoWayOntoTheScreen) {
  // What is printed goes where standard output goes, nowhere, as into a file: the report of the
  // request's end with it. The screen shows the request once, as it draws it.
  const Outcome outcome =
      run_on_terminal("exec \"$GREETING\" --date 01-01-1980 --mute >&- </dev/null");
  ASSERT_TRUE(outcome.ended) << "the run never ended";
  std::size_t shown = 0;
  for (std::size_t at = outcome.output.find("Current date is"); at != std::string::npos;
       at = outcome.output.find("Current date is", at + 1)) {
    ++shown;
  }
  EXPECT_EQ(shown, 1u) << outcome.output;
  EXPECT_EQ(outcome.output.find("Input past end"), std::string::npos) << outcome.output;
  EXPECT_TRUE(same_modes(outcome.modes_before, outcome.modes_after));
}

TEST(GreetingOnATerminal, TooFewDescriptorsEndTheStartWithAReason) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' runtime opens descriptors of its own and cannot report without them, so with
  // four to seven the run fails inside it before the program's own message.
  GTEST_SKIP() << "needs descriptors the sanitizers' runtime takes";
#endif
  for (int limit = 4; limit <= 7; ++limit) {
    SCOPED_TRACE(limit);
    const Outcome outcome = run_on_terminal("ulimit -n " + std::to_string(limit) +
                                            " && exec \"$GREETING\" --date 12-20 --mute");
    ASSERT_TRUE(outcome.ended) << "the run never ended";
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 255);
    EXPECT_NE(outcome.output.find("greeting: no pipe for"), std::string::npos) << outcome.output;
    EXPECT_TRUE(same_modes(outcome.modes_before, outcome.modes_after));
  }
}

// A command processor of the test's own: a shell script that writes its number into a file
// beside it, then runs `body`.
class CommandProcessor {
 public:
  explicit CommandProcessor(const std::string& body) {
    folder_ = std::string("/tmp/greeting-comspec-XXXXXX");
    if (mkdtemp(folder_.data()) == nullptr) return;
    std::ofstream(path()) << "#!/bin/sh\necho $$ > " << folder_ << "/pid\n" << body << "\n";
    chmod(path().c_str(), 0755);
  }
  ~CommandProcessor() {
    unlink((folder_ + "/pid").c_str());
    unlink(path().c_str());
    rmdir(folder_.c_str());
  }
  std::string path() const { return folder_ + "/command"; }
  // The number of the one started last, or 0.
  pid_t last() const {
    pid_t pid = 0;
    std::ifstream(folder_ + "/pid") >> pid;
    return pid;
  }

 private:
  std::string folder_;
};

bool running(pid_t pid) {
  return pid > 0 && kill(pid, 0) == 0;
}

TEST(GreetingOnATerminal, ACommandProcessorThatIgnoresCtrlCEndsAtTheSecondAndNeverOutlivesIt) {
  const CommandProcessor stubborn("trap '' INT TERM HUP QUIT TSTP\nwhile :; do sleep 0.1; done");
  pid_t first = 0;
  std::chrono::steady_clock::time_point first_break;
  const auto started = [&] {
    first = stubborn.last();
    first_break = std::chrono::steady_clock::now();
    return running(first);
  };
  const auto a_while_later = [&] {
    return std::chrono::steady_clock::now() - first_break > std::chrono::milliseconds(300);
  };
  // It ended, and the request, which asks again, has started another.
  const auto asked_again = [&] { return !running(first) && running(stubborn.last()); };
  const Outcome outcome = run_on_terminal("exec \"$GREETING\" --date 01-01-1980 --mute",
                                          {{.typed = "\x03", .ready = started},
                                           {.typed = "\x03", .ready = a_while_later},
                                           {.ready = asked_again, .signal_number = SIGTERM}},
                                          {"COMSPEC=" + stubborn.path()});
  EXPECT_EQ(outcome.steps_taken, 3u) << "the second Ctrl+C did not end it";
  EXPECT_TRUE(outcome.ended);
  // Ended from outside, the program ended the one it had started before it went.
  EXPECT_FALSE(running(stubborn.last()));
  EXPECT_TRUE(same_modes(outcome.modes_before, outcome.modes_after));
  kill(stubborn.last(), SIGKILL);
}

TEST(GreetingOnATerminal, ACommandProcessorThatFloodsItsOutputIsShownAndTakesCtrlC) {
  const CommandProcessor flood("exec yes flooding");
  pid_t first = 0;
  const auto flood_ended = [&] {
    if (first == 0) first = flood.last();
    return first > 0 && !running(first);
  };
  // The flood shows, Ctrl+C ends it, and then the program is ended from outside.
  const Outcome outcome = run_on_terminal(
      "exec \"$GREETING\" --date 01-01-1980 --mute",
      {{.shown = "flooding", .typed = "\x03"}, {.ready = flood_ended, .signal_number = SIGTERM}},
      {"COMSPEC=" + flood.path()});
  EXPECT_EQ(outcome.steps_taken, 2u) << "the flood was not shown, or Ctrl+C did not end it";
  EXPECT_TRUE(outcome.ended);
  EXPECT_FALSE(running(flood.last()));
  EXPECT_TRUE(same_modes(outcome.modes_before, outcome.modes_after));
}

TEST(GreetingOnATerminal, AnswersTheTerminalSendsAreNeverTypedAtThePrompt) {
  // Answers no one asked for, long ones, in every form, then the date: the date alone is read.
  const std::string answers = std::string("\x1b[?65;1;2;3;4;6;7;8;9;15;18;21;22;28;29c") +
                              "\x1b[?" + std::string(65536, '1') + "c" + "\x1b_Gi=1;" +
                              std::string(80, 'E') + "\x1b\\" + "\x1b]11;rgb:0000/0000/0000\x1b\\" +
                              "\x1bP1$r0m\x1b\\" + "\x9b?62;22c";
  struct Case {
    const char* name;
    std::string typed;
    int milliseconds_between_bytes;
  };
  const Case cases[] = {
      {"every form and length at once", answers + "12-20-2026\r", 0},
      {"an answer coming 60 ms a byte", "\x1b[?62;22c12-20-2026\r", 60},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Outcome outcome =
        run_on_terminal("exec \"$GREETING\" --date 01-01-1980 --mute",
                        {{.shown = "Enter new date",
                          .typed = test.typed,
                          .milliseconds_between_bytes = test.milliseconds_between_bytes},
                         {.shown = "until Christmas", .signal_number = SIGTERM}});
    EXPECT_EQ(outcome.steps_taken, 2u) << "the date was not taken";
    EXPECT_EQ(outcome.output.find("Invalid date"), std::string::npos);
    EXPECT_TRUE(outcome.ended);
  }
}

TEST(GreetingOnATerminal, AnyKeyEndsTheWaitForAKey) {
  struct Case {
    const char* name;
    std::string key;
  };
  const Case cases[] = {
      {"Up", "\x1b[A"},         {"F1", "\x1bOP"},   {"F5", "\x1b[15~"}, {"Delete", "\x1b[3~"},
      {"Page Down", "\x1b[6~"}, {"Alt+x", "\x1bx"}, {"x", "x"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Outcome outcome = run_on_terminal("exec \"$GREETING\" --date 12-20 --mute",
                                            {{.shown = "until Christmas", .typed = "\x03"},
                                             {.shown = "Hit any key", .typed = test.key}});
    ASSERT_EQ(outcome.steps_taken, 2u);
    EXPECT_TRUE(outcome.ended) << "the key did not end the wait";
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
  }
}

}  // namespace
