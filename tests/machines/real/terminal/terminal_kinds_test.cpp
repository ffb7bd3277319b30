// The program on a pseudo-terminal as each kind of terminal sees it: the bytes a run writes for
// the Linux console, a VT100, GNU screen, NO_COLOR and the C locale, each against what its
// description and its settings allow. The run is the real program, ended by a signal once its
// screen is drawn, so the way back is in the bytes too.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace machines::real::terminal {
namespace {

int erases_in(const std::string& bytes) {
  int erases = 0;
  for (std::size_t at = bytes.find("\x1b[2J"); at != std::string::npos;
       at = bytes.find("\x1b[2J", at + 1)) {
    ++erases;
  }
  return erases;
}

// What a run wrote: to the terminal, and to standard output when that is a pipe, with how much
// the terminal had been sent when the pipe's first bytes came.
struct Written {
  std::string terminal;
  std::string pipe;
  std::size_t terminal_before_pipe = 0;
};

// Everything the program writes to a 25x80 terminal in its first `seconds`, after which it is
// sent `ending` (a signal, or with 0 Ctrl+C and a key) and read until it ends. With `to_pipe` its
// standard output is a pipe.
Written run_written(const std::vector<std::string>& environment, const std::string& date,
                    double seconds, bool to_pipe = false, int ending = SIGTERM) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int output[2] = {-1, -1};
  if (to_pipe && pipe(output) != 0) return {};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (to_pipe) {
      dup2(output[1], STDOUT_FILENO);
      close(output[0]);
      close(output[1]);
    }
    std::vector<char*> entries;
    for (const std::string& entry : environment) {
      entries.push_back(const_cast<char*>(entry.c_str()));
    }
    entries.push_back(nullptr);
    const char* program = GREETING_PROGRAM;
    execle(program, program, "--date", date.c_str(), "--mute", "--display", "terminal",
           static_cast<char*>(nullptr), entries.data());
    _exit(127);
  }
  if (to_pipe) close(output[1]);
  Written written;
  bool pipe_open = to_pipe;
  const auto read_for = [&](std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd watched[2] = {{master, POLLIN, 0}, {pipe_open ? output[0] : -1, POLLIN, 0}};
      if (poll(watched, 2, static_cast<int>(left.count())) <= 0) return;
      char chunk[4096];
      // What the terminal was sent before the pipe's bytes is all there already: it is read
      // first, to its end, so the order of the two is kept.
      bool terminal_open = true;
      for (pollfd terminal{master, POLLIN, 0}; poll(&terminal, 1, 0) == 1;) {
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0) {
          terminal_open = false;
          break;
        }
        written.terminal.append(chunk, static_cast<std::size_t>(got));
      }
      if (watched[1].revents != 0) {
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got <= 0) {
          pipe_open = false;
        } else {
          if (written.pipe.empty()) written.terminal_before_pipe = written.terminal.size();
          written.pipe.append(chunk, static_cast<std::size_t>(got));
        }
      }
      if (!terminal_open && !pipe_open) return;
    }
  };
  read_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
  // A slow build (the sanitizers') may need longer for its first screen and the repaints that
  // follow it in its first second: up to ten seconds more for three erases.
  for (int waited = 0; waited < 100 && erases_in(written.terminal) < 3 && to_pipe; ++waited) {
    read_for(std::chrono::milliseconds(100));
  }
  if (ending != 0) {
    kill(child, ending);
  } else {
    // Ctrl+C, then a key for the "Hit any key" that follows.
    [[maybe_unused]] const ssize_t broke = write(master, "\x03", 1);
    read_for(std::chrono::milliseconds(500));
    [[maybe_unused]] const ssize_t key = write(master, "x", 1);
  }
  read_for(std::chrono::milliseconds(1000));
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  if (to_pipe) close(output[0]);
  return written;
}

std::string run_bytes(const std::vector<std::string>& environment, const std::string& date,
                      double seconds) {
  return run_written(environment, date, seconds).terminal;
}

// The parameters of every SGR sequence in `bytes`, each parameter once.
std::set<std::string> sgr_parameters(const std::string& bytes) {
  std::set<std::string> parameters;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    const std::string list = bytes.substr(at + 2, end - at - 2);
    std::size_t from = 0;
    for (;;) {
      const std::size_t semicolon = list.find(';', from);
      parameters.insert(list.substr(from, semicolon - from));
      if (semicolon == std::string::npos) break;
      from = semicolon + 1;
    }
  }
  return parameters;
}

bool has_colour(const std::set<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (parameter.empty()) continue;
    const int value = std::stoi(parameter);
    if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) return true;
  }
  return false;
}

bool only_ascii(const std::string& bytes) {
  for (char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

const std::vector<std::string> base = {"HOME=/nonexistent", "PATH=/usr/bin:/bin"};
std::vector<std::string> with(std::vector<std::string> entries) {
  entries.insert(entries.end(), base.begin(), base.end());
  return entries;
}

TEST(TerminalKinds, AUsualTerminalGets256ColoursAndBlockSymbols) {
  const std::string bytes =
      run_bytes(with({"TERM=xterm-256color", "LANG=C.UTF-8"}), "07-01-2026", 2.0);
  EXPECT_NE(bytes.find("38;5;"), std::string::npos);
  EXPECT_NE(bytes.find("\xe2\x96"), std::string::npos) << "no block symbol";
  // The questions come after the switch to the alternate screen, and the switch back is last.
  EXPECT_LT(bytes.find("\x1b[?1049h"), bytes.find("\x1b[c"));
  EXPECT_NE(bytes.rfind("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalKinds, NothingIsWrittenOnTheUsersScreenAroundAnOrdinaryDay) {
  // rxvt-unicode's own type: a terminal that parses no application strings and says no name.
  const std::string bytes =
      run_bytes(with({"TERM=rxvt-unicode-256color", "LANG=C.UTF-8"}), "03-03-2026", 1.5);
  // The alternate screen is the first thing written, leaving it the last, and no kitty question
  // is sent to a terminal that does not name itself for it.
  EXPECT_EQ(bytes.find("\x1b[?1049h"), 0u);
  const std::size_t leave = bytes.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(leave + 8, bytes.size());
  EXPECT_EQ(bytes.find("\x1b_G"), std::string::npos);
}

TEST(TerminalKinds, TheLinuxConsoleHasItsPaletteSetAndPutBackAndNoQuestions) {
  const std::string bytes = run_bytes(with({"TERM=linux", "LANG=C.UTF-8"}), "07-01-2026", 2.0);
  EXPECT_NE(bytes.find("\x1b]P1aa0000"), std::string::npos) << "red as the PC's";
  EXPECT_NE(bytes.find("\x1b]P4"), std::string::npos);
  const std::size_t reset = bytes.rfind("\x1b]R");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_GT(reset, bytes.rfind("\x1b]P"));
  // It would show the rest of a question it does not know.
  EXPECT_EQ(bytes.find("$p"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[c"), std::string::npos);
  // Eight colours, no table entries, and no half blocks, which its fonts lack.
  EXPECT_EQ(bytes.find("38;5;"), std::string::npos);
  EXPECT_TRUE(has_colour(sgr_parameters(bytes)));
  EXPECT_EQ(bytes.find("\xe2\x96\x80"), std::string::npos);
  EXPECT_EQ(bytes.find("\xe2\x96\x84"), std::string::npos);
  EXPECT_EQ(bytes.find("\xe2\x96\x8c"), std::string::npos);
}

TEST(TerminalKinds, TerminalsWithoutColoursAndNoColorGetBoldAndReverseOnly) {
  struct Case {
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      {{"TERM=vt100", "LANG=C.UTF-8"}},
      {{"TERM=xterm-mono", "LANG=C.UTF-8"}},
      {{"TERM=xterm-256color", "NO_COLOR=1", "LANG=C.UTF-8"}},
  };
  for (const Case& test : cases) {
    const std::string bytes = run_bytes(with(test.environment), "12-20-2026", 1.5);
    const std::set<std::string> parameters = sgr_parameters(bytes);
    EXPECT_FALSE(has_colour(parameters)) << test.environment[0];
    // The countdown's bright words are bold.
    EXPECT_EQ(parameters.count("1"), 1u) << test.environment[0];
    for (const std::string& parameter : parameters) {
      EXPECT_TRUE(parameter.empty() || parameter == "0" || parameter == "1" || parameter == "7")
          << test.environment[0] << ": " << parameter;
    }
  }
}

TEST(TerminalKinds, GnuScreenGetsItsEightColoursWithoutErasingInColour) {
  const std::string bytes = run_bytes(with({"TERM=screen", "LANG=C.UTF-8"}), "12-20-2026", 1.5);
  const std::set<std::string> parameters = sgr_parameters(bytes);
  EXPECT_EQ(bytes.find("38;5;"), std::string::npos);
  EXPECT_EQ(bytes.find("48;5;"), std::string::npos);
  EXPECT_EQ(parameters.count("44"), 1u) << "the blue background";
  // Its description has no bce: the screen is erased in the terminal's own colours.
  const std::size_t erase = bytes.find("\x1b[2J");
  ASSERT_NE(erase, std::string::npos);
  EXPECT_EQ(bytes.rfind("\x1b[m", erase) + 3, erase);
}

TEST(TerminalKinds, TheCLocaleGetsOnlyAsciiAndTheFlagAsColouredCells) {
  for (const std::string& locale : {std::string("LANG=C"), std::string("LC_ALL=POSIX")}) {
    const std::string bytes = run_bytes(with({"TERM=xterm-256color", locale}), "07-01-2026", 2.5);
    EXPECT_TRUE(only_ascii(bytes)) << locale;
    // The flag's red and grey are there, as backgrounds of blank cells.
    EXPECT_NE(bytes.find("48;5;124"), std::string::npos) << locale;
  }
}

TEST(TerminalKinds, APipesTextComesAfterTheScreenIsGivenBackAndTheScreenIsDrawnAgain) {
  struct Case {
    const char* name;
    int ending;
  };
  const Case cases[] = {{"Ctrl+C and a key", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const Case& test : cases) {
    const Written written = run_written(with({"TERM=xterm-256color", "LANG=C.UTF-8"}), "12-20-2026",
                                        1.5, true, test.ending);
    // The countdown line went to the pipe, once, after the user's screen was back.
    const std::string line = "Only 5 days left until Christmas!!";
    ASSERT_NE(written.pipe.find(line), std::string::npos) << test.name;
    EXPECT_EQ(written.pipe.find(line), written.pipe.rfind(line)) << test.name;
    EXPECT_NE(written.terminal.substr(0, written.terminal_before_pipe).find("\x1b[?1049l"),
              std::string::npos)
        << test.name;
    // Drawn again in the first second for a reader that drew on the terminal as it started.
    EXPECT_GE(erases_in(written.terminal), 2) << test.name;
  }
}

}  // namespace
}  // namespace machines::real::terminal
