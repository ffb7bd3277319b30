#include "machines/real/terminal/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

namespace machines::real::terminal {
namespace {

// A session on a pseudo-terminal of the test's own, whose other side plays the terminal.
class SessionOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal_, 0);
    ASSERT_EQ(grantpt(terminal_), 0);
    ASSERT_EQ(unlockpt(terminal_), 0);
    session_ = std::make_unique<TerminalSession>(open(ptsname(terminal_), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(session_->start());
  }
  void TearDown() override {
    session_.reset();
    close(terminal_);
  }

  // What the session has written to the terminal: `count` bytes at least, else what came before
  // nothing more came for `quiet_milliseconds`.
  std::string written(std::size_t count, int quiet_milliseconds) const {
    std::string bytes;
    pollfd watched{terminal_, POLLIN, 0};
    while (bytes.size() < count && poll(&watched, 1, quiet_milliseconds) == 1) {
      char chunk[256];
      const ssize_t got = read(terminal_, chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  int terminal_ = -1;
  std::unique_ptr<TerminalSession> session_;
};

const std::string alternate_screen = "\x1b[?1049h";

TEST_F(SessionOnPty, TheLinuxConsoleIsAskedNothing) {
  // The settings say so, whatever the process's own environment is.
  TerminalEnvironment linux_console;
  linux_console.linux_console = true;
  console::KeyDecoder decoder;
  const ProbeAnswer answer = session_->probe(decoder, linux_console);
  // It is only switched to the alternate screen, which it ignores.
  EXPECT_EQ(written(1, 20), "\x1b[?1049h");
  EXPECT_FALSE(answer.synchronized_output);
  EXPECT_EQ(answer.pictures, (PictureSupport{false, false, BlockSymbols::quadrants}));
}

TEST_F(SessionOnPty, AnotherTerminalIsAskedAndItsAnswersDecide) {
  std::string asked;
  std::thread terminal([&] {
    // Answered as soon as the question is whole, well inside the session's time for it.
    asked = written(alternate_screen.size() + first_probe_query.size(), 1000);
    // Synchronized output can be switched, and the device attributes list sixels.
    const std::string answers = "\x1b[?2026;2$y\x1b[?62;4c";
    ASSERT_EQ(write(terminal_, answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
  });
  console::KeyDecoder decoder;
  const ProbeAnswer answer = session_->probe(decoder, TerminalEnvironment{});
  terminal.join();
  // The alternate screen comes first, so nothing a terminal makes of a question stays on the
  // user's screen.
  EXPECT_EQ(asked, alternate_screen + std::string(first_probe_query));
  EXPECT_TRUE(answer.synchronized_output);
  EXPECT_EQ(answer.pictures, (PictureSupport{true, false, BlockSymbols::quadrants}));
  EXPECT_EQ(session_->pictures(), answer.pictures);
  EXPECT_TRUE(answer.keys.empty());
}

TEST_F(SessionOnPty, TheKittyQuestionGoesOnlyToATerminalThatNamesItself) {
  struct Case {
    const char* name;
    std::string first_answers;
    bool kitty_asked;
  };
  const Case cases[] = {
      {"kitty", "\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;22c", true},
      {"a terminal that does not say its name", "\x1b[?62;22c", false},
      {"another name", "\x1bP>|XTerm(379)\x1b\\\x1b[?62;22c", false},
  };
  for (const Case& test : cases) {
    TearDown();
    SetUp();
    std::string second_round;
    std::thread terminal([&] {
      written(alternate_screen.size() + first_probe_query.size(), 1000);
      ASSERT_EQ(write(terminal_, test.first_answers.data(), test.first_answers.size()),
                static_cast<ssize_t>(test.first_answers.size()));
      second_round = written(kitty_probe_query.size(), 300);
      if (!second_round.empty()) {
        const std::string answers = "\x1b_Gi=1;OK\x1b\\\x1b[?62;22c";
        ASSERT_EQ(write(terminal_, answers.data(), answers.size()),
                  static_cast<ssize_t>(answers.size()));
      }
    });
    console::KeyDecoder decoder;
    const ProbeAnswer answer = session_->probe(decoder, TerminalEnvironment{});
    terminal.join();
    EXPECT_EQ(second_round, test.kitty_asked ? std::string(kitty_probe_query) : "") << test.name;
    EXPECT_EQ(answer.pictures.kitty, test.kitty_asked) << test.name;
    EXPECT_TRUE(answer.keys.empty()) << test.name;
  }
}

}  // namespace
}  // namespace machines::real::terminal
