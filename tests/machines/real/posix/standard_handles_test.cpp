// The standard handles at start: each closed one is opened on /dev/null, the open ones are left
// as they are.
#include "machines/real/posix/standard_handles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace machines::real::posix {
namespace {

std::string target_of(int fd) {
  char path[256] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "closed";
}

// In a child process, with the handles in `closed` closed, whether each ends up where it should:
// a closed one on /dev/null, an open one where it was.
bool handles_after(std::initializer_list<int> closed) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string kept = target_of(STDERR_FILENO);
    // The lowest descriptor free above the three, before and after.
    const int free_before = open("/dev/null", O_RDONLY);
    close(free_before);
    for (int fd : closed) close(fd);
    if (!open_closed_standard_handles()) _exit(2);
    for (int fd = 0; fd <= 2; ++fd) {
      const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
      if (was_closed && target_of(fd) != "/dev/null") _exit(3);
      if (!was_closed && fd == STDERR_FILENO && target_of(fd) != kept) _exit(4);
    }
    // Nothing else was left open meanwhile.
    _exit(open("/dev/null", O_RDONLY) == free_before ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StandardHandles, EachClosedOneIsOpenedOnTheNullDevice) {
  EXPECT_TRUE(handles_after({}));
  EXPECT_TRUE(handles_after({STDIN_FILENO}));
  EXPECT_TRUE(handles_after({STDOUT_FILENO}));
  EXPECT_TRUE(handles_after({STDIN_FILENO, STDOUT_FILENO}));
  EXPECT_TRUE(handles_after({STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}));
}

}  // namespace
}  // namespace machines::real::posix
