#include "machines/real/posix/input_lines.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace machines::real::posix {

bool InputLines::fill() {
  char bytes[4096];
  for (;;) {
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      end_read_ = true;
      return false;
    }
    buffer_.append(bytes, static_cast<std::size_t>(count));
    return true;
  }
}

bool InputLines::read_line(std::string& line) {
  std::size_t end = buffer_.find('\n');
  while (end == std::string::npos && buffer_.size() < longest_line && !end_read_ && fill()) {
    end = buffer_.find('\n');
  }
  if (buffer_.empty()) return false;
  if (end == std::string::npos || end > longest_line) {
    // No line end within the longest line: what came so far is a line of its own.
    const std::size_t length = std::min(buffer_.size(), longest_line);
    line = buffer_.substr(0, length);
    buffer_.erase(0, length);
  } else {
    line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void InputLines::child_starts() {
  if (buffer_.empty() && !end_read_ && nothing_left()) end_read_ = true;
}

bool InputLines::nothing_left() const {
  struct stat status {};
  if (fstat(fd_, &status) != 0) return true;
  if (S_ISREG(status.st_mode)) {
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    return at >= 0 && at >= status.st_size;
  }
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
    // The writers are gone (or the other end shut down) and nothing waits to be read.
    pollfd watched{fd_, POLLIN, 0};
    int waiting = 0;
    return poll(&watched, 1, 0) == 1 && (watched.revents & (POLLHUP | POLLIN)) != 0 &&
           ioctl(fd_, FIONREAD, &waiting) == 0 && waiting == 0;
  }
  // The null device gives nothing, ever; any other device may yet give more.
  return S_ISCHR(status.st_mode) && status.st_rdev == makedev(1, 3);
}

}  // namespace machines::real::posix
