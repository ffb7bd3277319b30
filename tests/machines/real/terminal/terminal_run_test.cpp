// The terminal given back as it was found, on a pseudo-terminal whose output the terminal model
// shows: the user's screen before the run is there again, cell for cell, after a normal end, a
// signal and a crash, with the kept lines printed below it; the terminal's modes are the user's;
// and Ctrl+Z stops the whole job, wrapper and all, until the shell brings it back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "terminal_model.h"

extern char** environ;

namespace machines::real::terminal {
namespace {

using testing::TerminalModel;

constexpr int rows = 30;
constexpr int columns = 100;
constexpr auto patience = std::chrono::milliseconds(10'000);

// The user's screen: ten lines of a shell session, one word in colour, the cursor at the start
// of the line below, where the command's output would go.
std::string user_screen() {
  std::string bytes;
  for (int line = 1; line <= 10; ++line) {
    bytes += "$ echo line " + std::to_string(line) + "\r\n";
  }
  bytes.replace(bytes.find("line 5"), 4, "\x1b[1;33mline\x1b[0m");
  return bytes;
}

std::vector<testing::ModelCell> cells_of(const TerminalModel& model) {
  std::vector<testing::ModelCell> cells;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) cells.push_back(model.cell(row, column));
  }
  return cells;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One run on a fresh pseudo-terminal whose model shows the user's screen.
class TerminalRun {
 public:
  void open() {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ASSERT_EQ(tcgetattr(slave_, &modes_before_), 0);
    model_.feed(user_screen());
    screen_before_ = cells_of(model_);
    ASSERT_EQ(model_.cursor_row(), 11);
  }

  ~TerminalRun() {
    if (shell_ > 0) {
      if (wrapper_ > 0) kill(-wrapper_, SIGKILL);
      if (program_ > 0) kill(program_, SIGKILL);
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    for (int fd : {master_, slave_, reports_, commands_}) {
      if (fd >= 0) close(fd);
    }
  }

  // How the program is started: by a shell, by one that ignores hang-ups, or by itself as the
  // terminal's first program.
  enum class Starter { shell, deaf_shell, alone };

  // Starts the shell, which starts the wrapper, which starts the program, or the program by
  // itself; returns once the program shows its screen, or with `screen_awaited` false once it
  // has said its number.
  void start(Starter starter = Starter::shell, bool screen_awaited = true) {
    const bool alone = starter == Starter::alone;
    const char* mode = alone ? "alone" : starter == Starter::deaf_shell ? "deaf-shell" : "shell";
    int report_pipe[2];
    int command_pipe[2];
    ASSERT_EQ(pipe2(report_pipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(command_pipe, O_CLOEXEC), 0);
    reports_ = report_pipe[0];
    commands_ = command_pipe[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave_, fd);
    posix_spawn_file_actions_adddup2(&actions, report_pipe[1], 3);
    posix_spawn_file_actions_adddup2(&actions, command_pipe[0], 4);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A terminal starts its shell with every signal at its default. This test may itself run
    // with SIGINT and SIGQUIT ignored (as a shell without job control starts a background
    // command), and the program keeps a signal ignored that its starter ignored, as it must for
    // nohup; so the defaults are set here, or a SIGINT sent to the program would do nothing.
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(TERMINAL_RUN_PROGRAM), const_cast<char*>(mode),
                    const_cast<char*>("the program's screen"), nullptr};
    const int started =
        posix_spawn(&shell_, TERMINAL_RUN_PROGRAM, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(report_pipe[1]);
    close(command_pipe[0]);
    ASSERT_EQ(started, 0);
    for (int reports = 0; reports < (alone ? 1 : 2); ++reports) {
      const std::string line = next_report();
      if (line.rfind("wrapper ", 0) == 0) wrapper_ = std::stoi(line.substr(8));
      if (line.rfind("program ", 0) == 0) program_ = std::stoi(line.substr(8));
    }
    if (!alone) {
      ASSERT_GT(wrapper_, 0);
    }
    ASSERT_GT(program_, 0);
    if (!screen_awaited) return;
    ASSERT_TRUE(show_until([this] { return shows("the program's screen"); }))
        << "the program's screen never came";
  }

  // Reads the terminal's output until it has held `bytes`, without showing it; false if it
  // never does.
  bool written(std::string_view bytes) {
    std::string seen;
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (seen.find(bytes) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= give_up) return false;
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      char chunk[4096];
      const ssize_t count = read(master_, chunk, sizeof chunk);
      if (count > 0) seen.append(chunk, static_cast<std::size_t>(count));
    }
    model_.feed(seen);
    return true;
  }

  // The terminal's window takes a new size, as a user drags it.
  void resize_to(int new_rows, int new_columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(new_rows);
    size.ws_col = static_cast<unsigned short>(new_columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Nothing reads the terminal from here on, and each of many new sizes has the whole screen
  // drawn again, until the terminal holds all it can take.
  void stall() {
    for (int resize = 0; resize < 100; ++resize) {
      resize_to(30 + resize % 20, 100 + resize % 60);
      usleep(10'000);
    }
  }

  // The terminal goes away, as a terminal window closed does.
  void hang_up() {
    close(master_);
    master_ = -1;
  }

  // The shell's next report, or "" when none comes in time.
  std::string next_report() {
    std::string line;
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < give_up) {
      pollfd watched{reports_, POLLIN, 0};
      if (poll(&watched, 1, 50) <= 0) continue;
      char byte = 0;
      if (read(reports_, &byte, 1) != 1) return line;
      if (byte == '\n') return line;
      line.push_back(byte);
    }
    return line;
  }

  // Feeds the terminal's output to the model until `done` holds; false if it never does.
  bool show_until(const std::function<bool()>& done,
                  std::chrono::milliseconds time_out = patience) {
    const auto give_up = std::chrono::steady_clock::now() + time_out;
    for (;;) {
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= give_up) return false;
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 20) <= 0) continue;
      char bytes[4096];
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) continue;
      const std::string_view read_bytes(bytes, static_cast<std::size_t>(count));
      model_.feed(read_bytes);
      seen_ += read_bytes;
      // The terminal answers the questions the program asks at start, as it is told to.
      if (!answers_.empty() && seen_.find("\x1b[c") != std::string::npos) {
        type(std::exchange(answers_, {}));
      }
    }
  }

  // What the terminal answers the first round of questions with, when it answers at all.
  void answer_with(std::string answers) { answers_ = std::move(answers); }
  // Everything the terminal has been sent and shown so far.
  const std::string& seen() const { return seen_; }

  bool shows(std::string_view text) const {
    if (!model_.alternate_screen()) return false;
    for (int row = 1; row <= rows; ++row) {
      if (model_.row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The user's screen is back as it was, the kept lines after it, the cursor below them and
  // shown, the shell's colours, and the terminal's modes as they were.
  void expect_given_back(const std::vector<std::string>& kept_lines) {
    EXPECT_TRUE(show_until([this] { return !model_.alternate_screen(); }));
    std::vector<testing::ModelCell> wanted = screen_before_;
    for (std::size_t line = 0; line < kept_lines.size(); ++line) {
      for (std::size_t index = 0; index < kept_lines[line].size(); ++index) {
        wanted[(10 + line) * columns + index].glyph =
            static_cast<char32_t>(kept_lines[line][index]);
      }
    }
    EXPECT_TRUE(show_until([&] { return cells_of(model_) == wanted; }))
        << "row 11 shows \"" << model_.row_text(11) << "\"";
    EXPECT_EQ(model_.cursor_row(), 11 + static_cast<int>(kept_lines.size()));
    EXPECT_EQ(model_.cursor_column(), 1);
    EXPECT_TRUE(model_.cursor_visible());
    EXPECT_FALSE(model_.synchronized());
    // What the shell writes next comes in its own colours.
    TerminalModel next = model_;
    next.feed("$");
    EXPECT_TRUE(next.cell(next.cursor_row(), 1).background.is_default);
    termios modes_after{};
    ASSERT_EQ(tcgetattr(slave_, &modes_after), 0);
    EXPECT_TRUE(same_modes(modes_before_, modes_after));
  }

  void send_command(std::string_view command) {
    ASSERT_EQ(write(commands_, command.data(), command.size()),
              static_cast<ssize_t>(command.size()));
  }
  pid_t program() const { return program_; }
  // Whether the program is stopped.
  bool program_stopped() const {
    std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')');
    return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] == 'T';
  }
  // Waits for the program started alone to end; false if it does not in time.
  bool ended_alone() {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < give_up) {
      if (waitpid(shell_, nullptr, WNOHANG) == shell_) {
        shell_ = program_ = -1;
        return true;
      }
      show_until([] { return false; }, std::chrono::milliseconds(20));
    }
    return false;
  }
  bool in_modes_found() const {
    termios modes{};
    return tcgetattr(slave_, &modes) == 0 && same_modes(modes, modes_before_);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int reports_ = -1;
  int commands_ = -1;
  pid_t shell_ = -1;
  pid_t wrapper_ = -1;
  pid_t program_ = -1;
  TerminalModel model_{rows, columns};
  std::string answers_;
  std::string seen_;
  std::vector<testing::ModelCell> screen_before_;
  termios modes_before_{};
};

TEST(TerminalGivenBack, EveryWayOutGivesTheUsersScreenBack) {
  struct Case {
    const char* name;
    std::string keys;
    int signal_number;  // sent to the program after the keys, when not 0
    std::string end;
    std::vector<std::string> kept_lines;
  };
  const Case cases[] = {
      {"normal end", "q", 0, "exited 0", {}},
      {"normal end with a kept line", "kq", 0, "exited 0", {"*Break*"}},
      {"terminated", "k", SIGTERM, "killed 15", {"*Break*"}},
      {"hung up", "", SIGHUP, "killed 1", {}},
      {"crashed", "ka", 0, "killed 6", {"*Break*"}},
      // Every other signal that ends a process unless it is caught.
      {"power failure", "k", SIGPWR, "killed 30", {"*Break*"}},
      {"profiling timer", "", SIGPROF, "killed 27", {}},
      {"virtual timer", "", SIGVTALRM, "killed 26", {}},
      {"input possible", "", SIGIO, "killed 29", {}},
      {"stack fault", "", SIGSTKFLT, "killed 16", {}},
      {"trap sent", "", SIGTRAP, "killed 5", {}},
      {"first real-time signal", "k", SIGRTMIN, "killed " + std::to_string(SIGRTMIN), {"*Break*"}},
      {"last real-time signal", "", SIGRTMAX, "killed " + std::to_string(SIGRTMAX), {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TerminalRun run;
    run.open();
    run.start();
    run.type(test.keys);
    if (test.signal_number != 0) {
      // The keys are taken before the signal comes.
      usleep(100'000);
      kill(run.program(), test.signal_number);
    }
    EXPECT_EQ(run.next_report(), test.end);
    run.expect_given_back(test.kept_lines);
  }
}

TEST(TerminalGivenBack, CtrlZStopsTheWholeJobAndFgBringsItBackRepainted) {
  TerminalRun run;
  run.open();
  run.start();
  run.type("\x1a");
  // The wrapper, which waits for the program without watching for stops, stops with it.
  EXPECT_EQ(run.next_report(), "stopped");
  run.expect_given_back({});

  run.send_command("fg\n");
  EXPECT_TRUE(run.show_until([&] { return run.shows("the program's screen"); }))
      << "the screen was not drawn again";
  // The run goes on: it takes keys and draws.
  run.type("r");
  EXPECT_TRUE(run.show_until([&] { return run.shows("again"); }));
  run.type("q");
  EXPECT_EQ(run.next_report(), "exited 0");
  run.expect_given_back({});
}

TEST(TerminalGivenBack, CtrlZWithNoShellToStopForGoesOnWithTheTerminal) {
  // The first program of a terminal window: its process group has no shell to look after it,
  // so the system drops the stop. The program must not be left running on a terminal in the
  // user's modes, showing the user's screen.
  TerminalRun run;
  run.open();
  run.start(TerminalRun::Starter::alone);
  run.type("\x1a");
  run.type("r");
  EXPECT_TRUE(run.show_until([&] { return run.shows("again"); }))
      << "the run did not go on on its own screen";
  EXPECT_FALSE(run.in_modes_found());
  run.type("q");
  EXPECT_TRUE(run.ended_alone());
  run.expect_given_back({});
}

TEST(TerminalGivenBack, TheStopSignalsSentToItGiveTheTerminalBackAsCtrlZDoes) {
  // Sent by kill to the program alone: it stops by itself, with the user's screen back, and
  // draws its own again when it is continued.
  for (int signal_number : {SIGTTIN, SIGTTOU, SIGTSTP}) {
    SCOPED_TRACE(signal_number);
    TerminalRun run;
    run.open();
    run.start();
    kill(run.program(), signal_number);
    EXPECT_TRUE(run.show_until([&] { return run.program_stopped(); })) << "it did not stop";
    run.expect_given_back({});

    kill(run.program(), SIGCONT);
    EXPECT_TRUE(run.show_until([&] { return run.shows("the program's screen"); }))
        << "the screen was not drawn again";
    run.type("q");
    EXPECT_EQ(run.next_report(), "exited 0");
    run.expect_given_back({});
  }
}

TEST(TerminalGivenBack, ATerminalThatStopsReadingCannotKeepItFromEnding) {
  struct Case {
    const char* name;
    int signal_number;
    std::string end;
  };
  const Case cases[] = {
      {"terminated", SIGTERM, "killed 15"},
      {"hung up", SIGHUP, "killed 1"},
      {"interrupted", SIGINT, "killed 2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TerminalRun run;
    run.open();
    run.start();
    run.stall();
    kill(run.program(), test.signal_number);
    EXPECT_EQ(run.next_report(), test.end);
    run.resize_to(rows, columns);
    run.expect_given_back({});
  }
}

TEST(TerminalGivenBack, CtrlCAndAKeyEndTheRunOnATerminalThatStoppedReading) {
  TerminalRun run;
  run.open();
  run.start();
  run.stall();
  // The program keeps "*Break*" and ends on q, each drawn on a terminal that takes nothing.
  run.type("kq");
  EXPECT_EQ(run.next_report(), "exited 0");
  run.resize_to(rows, columns);
  run.expect_given_back({"*Break*"});
}

TEST(TerminalGivenBack, ATerminalGoneWithoutAHangUpSignalEndsTheRunAsOneWould) {
  // The shell ignores the hang-up and passes none on: only the terminal's end tells the program.
  TerminalRun run;
  run.open();
  run.start(TerminalRun::Starter::deaf_shell);
  run.hang_up();
  EXPECT_EQ(run.next_report(), "killed 1");
}

TEST(TerminalGivenBack, CtrlZTypedWhileTheTerminalIsAskedStopsTheJob) {
  TerminalRun run;
  run.open();
  run.start(TerminalRun::Starter::shell, false);
  // The questions are out and the terminal does not answer: the program waits for its answers.
  ASSERT_TRUE(run.written("\x1b[c"));
  run.type("\x1a");
  EXPECT_EQ(run.next_report(), "stopped");
  run.expect_given_back({});
  run.send_command("fg\n");
  EXPECT_TRUE(run.show_until([&] { return run.shows("the program's screen"); }));
  run.type("q");
  EXPECT_EQ(run.next_report(), "exited 0");
  run.expect_given_back({});
}

TEST(TerminalGivenBack, AKeyboardThatReportsEveryKeyIsAskedToAndGivenBackAsItWas) {
  TerminalRun run;
  run.open();
  // A terminal that offers the kitty keyboard protocol says its flags.
  run.answer_with("\x1b[?0u\x1b[?62;22c");
  run.start();
  // Asked for on the alternate screen, after it is entered.
  const std::string& seen = run.seen();
  const std::size_t enter = seen.find("\x1b[?1049h");
  const std::size_t push = seen.find("\x1b[>25u");
  ASSERT_NE(push, std::string::npos) << "the keyboard's enhancement was not asked for";
  EXPECT_LT(enter, push);
  // Shift by itself is a press now, and a letter as the protocol sends it is the letter.
  run.type("\x1b[57441;2u");
  EXPECT_TRUE(run.show_until([&] { return run.shows("pressed 1"); }));
  run.type("\x1b[113;;113u");
  EXPECT_EQ(run.next_report(), "exited 0");
  run.expect_given_back({});
  // Given back before the user's screen comes back, on the screen it was asked on.
  const std::size_t pop = run.seen().rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos) << "the keyboard was not given back";
  EXPECT_LT(pop, run.seen().rfind("\x1b[?1049l"));
}

TEST(TerminalGivenBack, AStopGivesTheKeyboardBackTooAndTheRunAsksAgain) {
  TerminalRun run;
  run.open();
  run.answer_with("\x1b[?0u\x1b[?62;22c");
  run.start();
  run.type("\x1b[122;5u");  // Ctrl+Z as the protocol sends it
  EXPECT_EQ(run.next_report(), "stopped");
  run.expect_given_back({});
  const std::size_t stopped_at = run.seen().size();
  EXPECT_NE(run.seen().rfind("\x1b[<u"), std::string::npos);
  run.send_command("fg\n");
  EXPECT_TRUE(run.show_until([&] { return run.shows("the program's screen"); }));
  EXPECT_NE(run.seen().find("\x1b[>25u", stopped_at), std::string::npos);
  run.type("\x1b[113;;113u");
  EXPECT_EQ(run.next_report(), "exited 0");
}

}  // namespace
}  // namespace machines::real::terminal
