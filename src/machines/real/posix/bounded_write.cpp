#include "machines/real/posix/bounded_write.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace machines::real::posix {
namespace {

std::int64_t monotonic_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

std::int64_t deadline_in(std::int64_t milliseconds) {
  return monotonic_now() + milliseconds * 1'000'000;
}

WriteOutcome write_before(int fd, std::string_view bytes, std::int64_t deadline) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    // Room first, so that a descriptor that blocks (a pipe shared with the shell) is written
    // only as much as it takes at once: a pipe with room takes a piece this size whole.
    const std::int64_t left = deadline - monotonic_now();
    pollfd watched{fd, POLLOUT, 0};
    const int ready =
        poll(&watched, 1, left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return outcome;
    if (ready < 0 || (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      outcome.failed = true;
      return outcome;
    }
    const std::size_t piece = std::min<std::size_t>(bytes.size() - outcome.written, PIPE_BUF);
    const ssize_t count = write(fd, bytes.data() + outcome.written, piece);
    if (count > 0) {
      outcome.written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    outcome.failed = true;
    return outcome;
  }
  return outcome;
}

}  // namespace machines::real::posix
