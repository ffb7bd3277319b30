/*
 * Takes a handle's type from fstat and rules out regular files, pipes and directories; terminals
 * and /dev/null count.
 */
#include "machines/real/window/console.h"

#include <sys/stat.h>

namespace machines::real::window {

bool counts_as_window_console(mode_t mode) {
  return !S_ISREG(mode) && !S_ISFIFO(mode) && !S_ISDIR(mode);
}

bool is_window_console(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  return counts_as_window_console(status.st_mode);
}

}  // namespace machines::real::window
