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

TEST_F(SessionOnPty, TheLinuxConsoleIsAskedNothing) {
  // The settings say so, whatever the process's own environment is.
  TerminalEnvironment linux_console;
  linux_console.linux_console = true;
  console::KeyDecoder decoder;
  const ProbeAnswer answer = session_->probe(decoder, linux_console);
  EXPECT_EQ(written(1, 20), "");
  EXPECT_FALSE(answer.synchronized_output);
  EXPECT_EQ(answer.pictures, (PictureSupport{false, false, BlockSymbols::quadrants}));
}

TEST_F(SessionOnPty, AnotherTerminalIsAskedAndItsAnswersDecide) {
  std::string asked;
  std::thread terminal([&] {
    // Answered as soon as the question is whole, well inside the session's time for it.
    asked = written(first_probe_query.size(), 1000);
    // Synchronized output can be switched, and the device attributes list sixels.
    const std::string answers = "\x1b[?2026;2$y\x1b[?62;4c";
    ASSERT_EQ(write(terminal_, answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
  });
  console::KeyDecoder decoder;
  const ProbeAnswer answer = session_->probe(decoder, TerminalEnvironment{});
  terminal.join();
  EXPECT_EQ(asked, first_probe_query);
  EXPECT_TRUE(answer.synchronized_output);
  EXPECT_EQ(answer.pictures, (PictureSupport{true, false, BlockSymbols::quadrants}));
  EXPECT_EQ(session_->pictures(), answer.pictures);
  EXPECT_TRUE(answer.keys.empty());
}

}  // namespace
}  // namespace machines::real::terminal
