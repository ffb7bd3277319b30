/*
 * Opens one descriptor of several kinds and checks which of them is_window_console takes for the
 * window's console. They all stay open until the table has been checked, apart from the one closed
 * on purpose.
 */
#include "machines/real/window/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace machines::real::window {
namespace {

TEST(WindowConsole, RedirectedHandlesStayApartFromTheWindow) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  int socket_ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, socket_ends), 0);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int null_device = open("/dev/null", O_RDWR);
  ASSERT_GE(null_device, 0);
  // Duplicating and closing yields a number that was valid but is no longer open. Nothing may open
  // a descriptor between here and the checks, or the system could hand the same number out again.
  const int closed = dup(null_device);
  close(closed);

  struct Case {
    const char* name;
    int fd;
    bool wanted;
  };
  const Case cases[] = {
      // What a desktop gives a program it starts: the window is their console.
      {"/dev/null", null_device, true},
      {"a socket, as to the desktop's log", socket_ends[0], true},
      // What a shell's redirection gives it.
      {"a file", fileno(file), false},
      {"a pipe", pipe_ends[1], false},
      {"a closed handle", closed, false},
  };
  for (const Case& test : cases) EXPECT_EQ(is_window_console(test.fd), test.wanted) << test.name;

  close(pipe_ends[0]);
  close(pipe_ends[1]);
  close(socket_ends[0]);
  close(socket_ends[1]);
  close(null_device);
  std::fclose(file);
}

}  // namespace
}  // namespace machines::real::window
